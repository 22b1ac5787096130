#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/docs/MarkdownPages.h"
#include "tests/docs/ProgramOutput.h"

namespace {

// An option or positional as a program's --help lists it, or as a reference table does.
struct Entry {
    std::string form;          // what follows the name: "S" of "--seconds S", "[FILE]"
    std::string defaultValue;  // empty when there is none
};
using Entries = std::map<std::string, Entry>;

std::string trimmed(const std::string& text) {
    const std::string::size_type first = text.find_first_not_of(' ');
    return first == std::string::npos ? ""
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The entries of CLI11's help: the "Positionals:" and "Options:" sections, a line for each
// entry whose description starts at the column the "-h,--help" line shows. "--seconds S=600"
// is the name, the form S and the default 600; a default the description gives, as in
// "(default: the clock, printed on stderr)", is taken too. CLI11's " x 2" after a form of
// two values is not part of it.
Entries helpEntries(const std::string& help) {
    std::vector<std::string> lines;
    std::istringstream in(help);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::string::size_type column = 0;
    for (const std::string& line : lines)
        if (line.rfind("  -h,--help", 0) == 0)
            column = line.find_first_not_of(' ', std::string("  -h,--help").size());
    Entries entries;
    if (column == 0 || column == std::string::npos)
        return entries;
    bool inSection = false;
    for (const std::string& line : lines) {
        if (line == "Positionals:" || line == "Options:") {
            inSection = true;
            continue;
        }
        if (line.empty())
            inSection = false;
        if (!inSection || line.size() < 3 || line[2] == ' ')
            continue;
        const std::string first = trimmed(line.substr(2, column - 2));
        const std::string description = line.size() > column ? line.substr(column) : "";
        const std::string::size_type space = first.find(' ');
        const std::string names = first.substr(0, space);
        Entry entry;
        std::string rest = space == std::string::npos ? "" : first.substr(space + 1);
        const std::string::size_type count = rest.rfind(" x ");
        if (count != std::string::npos && count + 3 < rest.size() &&
            rest.find_first_not_of("0123456789", count + 3) == std::string::npos)
            rest.resize(count);
        const bool positional = names[0] != '-';
        if (!positional) {
            entry.form = rest;
            const std::string::size_type given = description.find("(default: ");
            const std::string::size_type end = description.find(')', given);
            if (given != std::string::npos && end != std::string::npos)
                entry.defaultValue = description.substr(given + 10, end - given - 10);
        }
        std::istringstream split(names);
        for (std::string name; std::getline(split, name, ',');)
            entries[name] = entry;
    }
    return entries;
}

// The entries of a reference section's tables: the first cell names the option in code spans
// (`--seconds S`; `-h`, `--help`; a positional `OUT` or `SHARD_DIR...`), the second gives its
// default (`none` or empty when it has none).
Entries referenceEntries(const TableRows& rows) {
    Entries entries;
    for (const std::vector<std::string>& row : rows) {
        if (row.size() < 2)
            continue;
        std::string defaultValue = withoutBackticks(row[1]);
        if (defaultValue == "none")
            defaultValue.clear();
        for (const std::string& span : codeSpans(row[0])) {
            const std::string::size_type space = span.find(' ');
            std::string name = span.substr(0, space);
            if (name.size() > 3 && name.compare(name.size() - 3, 3, "...") == 0)
                name.resize(name.size() - 3);
            entries[name] = {space == std::string::npos ? "" : span.substr(space + 1),
                             defaultValue};
        }
    }
    return entries;
}

struct OptionPage {
    const char* name;  // the test's
    const char* program;
    std::vector<std::string> helpArgs;
    const char* page;
    const char* heading;
};

void PrintTo(const OptionPage& page, std::ostream* out) {
    *out << page.page << ", " << page.heading;
}

class OptionReference : public ::testing::TestWithParam<OptionPage> {};

// What the help lists is in the reference with the same form and default, and the reference
// lists nothing the program does not have: an option added, renamed, removed or given another
// default fails here until the reference says so.
TEST_P(OptionReference, ListsEveryOptionOfTheHelpWithItsDefaultAndNoOther) {
    const OptionPage& page = GetParam();
    std::vector<std::string> args = {page.program};
    args.insert(args.end(), page.helpArgs.begin(), page.helpArgs.end());
    const ProgramOutput help = runProgram(args);
    ASSERT_EQ(help.exitStatus, 0);
    const Entries listed = helpEntries(help.out);
    ASSERT_GE(listed.count("--help"), 1u) << "no options read from:\n" << help.out;

    const std::string path = std::string(DREADMOOR_SOURCE_DIR) + "/" + page.page;
    const Entries documented = referenceEntries(tablesUnder(readPage(path), page.heading));
    ASSERT_FALSE(documented.empty()) << path << " has no table under '" << page.heading << "'";

    for (const auto& [name, entry] : listed) {
        const auto found = documented.find(name);
        if (found == documented.end()) {
            ADD_FAILURE() << page.page << " does not list " << name;
            continue;
        }
        const Entry& written = found->second;
        const bool sameForm =
            entry.form == written.form || (!written.defaultValue.empty() &&
                                           entry.form == written.form + "=" + written.defaultValue);
        EXPECT_TRUE(sameForm) << page.page << ": " << name << " " << written.form << " (default '"
                              << written.defaultValue << "'), where the help shows " << name << " "
                              << entry.form;
        if (entry.form == written.form) {
            EXPECT_EQ(written.defaultValue, entry.defaultValue)
                << page.page << ": the default of " << name;
        }
    }
    for (const auto& [name, entry] : documented)
        EXPECT_EQ(listed.count(name), 1u)
            << page.page << " lists " << name << ", which " << page.program << " does not have";
}

INSTANTIATE_TEST_SUITE_P(
    Programs, OptionReference,
    ::testing::Values(
        OptionPage{
            "sim", DREADMOOR_SIM, {"--help"}, "docs/reference/dreadmoor-sim.md", "## Options"},
        OptionPage{"sim_merge",
                   DREADMOOR_SIM,
                   {"merge", "--help"},
                   "docs/reference/dreadmoor-sim.md",
                   "## dreadmoor-sim merge"},
        OptionPage{"sim_calibrate",
                   DREADMOOR_SIM,
                   {"calibrate", "--help"},
                   "docs/reference/dreadmoor-sim.md",
                   "## dreadmoor-sim calibrate"},
        OptionPage{"sim_params",
                   DREADMOOR_SIM,
                   {"params", "--help"},
                   "docs/reference/dreadmoor-sim.md",
                   "## dreadmoor-sim params"},
        OptionPage{
            "view", DREADMOOR_VIEW, {"--help"}, "docs/reference/dreadmoor-view.md", "## Options"}),
    [](const ::testing::TestParamInfo<OptionPage>& info) { return std::string(info.param.name); });

}  // namespace
