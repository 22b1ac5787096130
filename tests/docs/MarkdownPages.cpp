#include "tests/docs/MarkdownPages.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string trimmed(const std::string& text) {
    const std::string::size_type first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The page's lines outside code blocks; a code block's lines are left empty, so that the
// paragraphs around it stay apart.
std::vector<std::string> proseLines(const std::string& page) {
    std::vector<std::string> lines = linesOf(page);
    bool fenced = false;
    for (std::string& line : lines) {
        const bool fence = line.rfind("```", 0) == 0;
        if (fence)
            fenced = !fenced;
        if (fence || fenced || line.rfind("    ", 0) == 0 || line.rfind("\t", 0) == 0)
            line.clear();
    }
    return lines;
}

// The level of a heading line ("## x" is 2), or 0.
int headingLevel(const std::string& line) {
    std::string::size_type level = 0;
    while (level < line.size() && line[level] == '#')
        ++level;
    return level > 0 && level <= 6 && level < line.size() && line[level] == ' '
               ? static_cast<int>(level)
               : 0;
}

std::string anchorOf(const std::string& heading) {
    std::string anchor;
    for (const char c : heading) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || byte >= 0x80)
            anchor += static_cast<char>(std::tolower(byte));
        else if (c == ' ')
            anchor += '-';
    }
    return anchor;
}

std::vector<std::string> cellsOf(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    // The row's text between its outer bars.
    const std::string inner = trimmed(row).substr(1);
    for (std::string::size_type i = 0; i < inner.size(); ++i) {
        if (inner[i] == '\\' && i + 1 < inner.size() && inner[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (inner[i] == '|') {
            cells.push_back(trimmed(cell));
            cell.clear();
        } else {
            cell += inner[i];
        }
    }
    return cells;
}

}  // namespace

std::string readPage(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> headingAnchors(const std::string& page) {
    std::vector<std::string> anchors;
    std::vector<std::string> plain;
    for (const std::string& line : proseLines(page)) {
        const int level = headingLevel(line);
        if (level == 0)
            continue;
        const std::string anchor = anchorOf(trimmed(line.substr(static_cast<std::size_t>(level) + 1)));
        int repeats = 0;
        for (const std::string& earlier : plain)
            repeats += earlier == anchor ? 1 : 0;
        plain.push_back(anchor);
        anchors.push_back(repeats == 0 ? anchor : anchor + "-" + std::to_string(repeats));
    }
    return anchors;
}

TableRows tablesUnder(const std::string& page, const std::string& heading) {
    TableRows rows;
    const std::vector<std::string> lines = proseLines(page);
    const int level = headingLevel(heading);
    bool inSection = false;
    bool headerRowNext = false;
    for (const std::string& line : lines) {
        const int lineLevel = headingLevel(line);
        if (line == heading) {
            inSection = true;
            headerRowNext = true;
            continue;
        }
        if (inSection && lineLevel != 0 && lineLevel <= level)
            break;
        if (!inSection)
            continue;
        const std::string row = trimmed(line);
        if (row.empty() || row[0] != '|') {
            headerRowNext = true;
            continue;
        }
        if (headerRowNext || row.rfind("|---", 0) == 0 || row.rfind("| ---", 0) == 0) {
            headerRowNext = false;
            continue;
        }
        rows.push_back(cellsOf(row));
    }
    return rows;
}

std::vector<std::string> codeSpans(const std::string& text) {
    std::vector<std::string> spans;
    for (std::string::size_type open = text.find('`'); open != std::string::npos;) {
        const std::string::size_type close = text.find('`', open + 1);
        if (close == std::string::npos)
            break;
        spans.push_back(text.substr(open + 1, close - open - 1));
        open = text.find('`', close + 1);
    }
    return spans;
}

std::string withoutBackticks(const std::string& text) {
    std::string plain;
    for (const char c : text)
        if (c != '`')
            plain += c;
    return trimmed(plain);
}

std::vector<std::string> linkTargets(const std::string& page) {
    std::string prose;
    for (const std::string& line : proseLines(page))
        prose += line + "\n";
    // A code span may run over a line's end; what it holds is not a link.
    std::string outsideCode;
    bool inCode = false;
    for (const char c : prose) {
        if (c == '`')
            inCode = !inCode;
        else if (!inCode)
            outsideCode += c;
    }
    // "](target)", the target without spaces.
    std::vector<std::string> targets;
    for (std::string::size_type at = outsideCode.find("]("); at != std::string::npos;
         at = outsideCode.find("](", at + 2)) {
        const std::string::size_type end = outsideCode.find_first_of(") \t\n", at + 2);
        if (end != std::string::npos && end > at + 2 && outsideCode[end] == ')')
            targets.push_back(outsideCode.substr(at + 2, end - at - 2));
    }
    return targets;
}
