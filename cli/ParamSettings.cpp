#include "cli/ParamSettings.h"

#include <toml++/toml.h>

#include <cstdio>
#include <cstdlib>

#include "agents/ModelParamTable.h"
#include "cli/NearestName.h"
#include "cli/Numbers.h"
#include "platform/Files.h"
#include "platform/MessageText.h"

namespace {

// A parameters file is a page of numbers: anything far larger is not one.
constexpr std::size_t largestParamsFile = 1 << 20;

// The text of a node as it stands in the file, or empty where the parser's region does not
// lie on one line. Columns count characters, not bytes.
std::string sourceText(const std::string& file, const toml::node& node) {
    const toml::source_region& region = node.source();
    if (region.begin.line != region.end.line || region.end.column <= region.begin.column)
        return "";
    std::size_t at = 0;
    for (toml::source_index line = 1; line < region.begin.line; ++line) {
        at = file.find('\n', at);
        if (at == std::string::npos)
            return "";
        ++at;
    }
    const auto byteOf = [&](toml::source_index column) {
        std::size_t byte = at;
        for (toml::source_index character = 1; character < column && byte < file.size();
             ++character) {
            ++byte;
            while (byte < file.size() && (static_cast<unsigned char>(file[byte]) & 0xC0) == 0x80)
                ++byte;
        }
        return byte;
    };
    const std::size_t from = byteOf(region.begin.column);
    return file.substr(from, byteOf(region.end.column) - from);
}

// A TOML number as the user typed it where that is plain decimal text naming exactly the
// parsed value ("-3.50", "15.0000001"), so that messages and records echo it; otherwise as the
// tools' number grammar writes the parsed value (0x10, 1_000, inf). False for anything else.
bool numberText(const std::string& file, const toml::node& node, std::string& text) {
    double value = 0.0;
    if (const auto* whole = node.as_integer())
        value = static_cast<double>(whole->get());
    else if (const auto* real = node.as_floating_point())
        value = real->get();
    else
        return false;
    const std::string typed = sourceText(file, node);
    char* end = nullptr;
    if (!typed.empty() && typed.find_first_not_of("0123456789.eE-") == std::string::npos &&
        std::strtod(typed.c_str(), &end) == value && *end == '\0') {
        text = typed;
        return true;
    }
    if (const auto* whole = node.as_integer()) {
        text = std::to_string(whole->get());
        return true;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    text = buffer;
    return true;
}

// A value or an array of values as "20" or "20,30".
bool valuesText(const std::string& file, const toml::node& node, std::string& text) {
    const toml::array* list = node.as_array();
    if (list == nullptr)
        return numberText(file, node, text);
    text.clear();
    for (const toml::node& item : *list) {
        std::string one;
        if (!numberText(file, item, one))
            return false;
        text += (text.empty() ? "" : ",") + one;
    }
    return !text.empty();
}

std::string readTable(const std::string& path, const std::string& file, const toml::table& table,
                      const std::string& prefix, std::vector<ParamSetting>& settings) {
    for (const auto& [key, node] : table) {
        const std::string name = prefix + std::string(key.str());
        if (const toml::table* inner = node.as_table()) {
            if (!prefix.empty())
                return path + ": [" + name +
                       "] is a table within a table; parameters have "
                       "one dot at most";
            const std::string problem = readTable(path, file, *inner, name + ".", settings);
            if (!problem.empty())
                return problem;
            continue;
        }
        const std::string line = path + " line " + std::to_string(node.source().begin.line);
        ParamSetting setting{name, "", line};
        if (!valuesText(file, node, setting.values))
            return line + ": " + name + " must be a number or a list of numbers";
        settings.push_back(setting);
    }
    return "";
}

}  // namespace

Problem readSetting(const std::string& text, ParamSetting& setting) {
    const std::string::size_type equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        return "--set needs NAME=VALUE (dreadmoor-sim params lists the names); not " +
               quotedValue(text);
    setting.name = text.substr(0, equals);
    setting.values = text.substr(equals + 1);
    return "";
}

Problem readParamsFile(const std::string& path, std::vector<ParamSetting>& settings) {
    std::string text;
    const Problem unreadable = readRegularFile(path, largestParamsFile, text);
    if (unreadable)
        return "--params " + path + " " + unreadable.text();
    try {
        const toml::table table = toml::parse(text, path);
        return readTable("--params " + path, text, table, "", settings);
    } catch (const toml::parse_error& error) {
        return "--params " + path + ": line " + std::to_string(error.source().begin.line) + ": " +
               std::string(error.description());
    }
}

std::string unknownParameter(const std::string& option, const std::string& name) {
    std::vector<std::string> names;
    for (const ModelParamInfo& info : modelParamTable())
        names.push_back(info.name);
    const std::string nearest = nearestName(name, names, name.size());
    return option + ": no model parameter is called " + quotedValue(name) +
           (nearest.empty() ? "" : "; did you mean " + nearest + "?") +
           " (dreadmoor-sim params lists them)";
}

Problem readParamValue(const std::string& option, const ModelParamInfo& info,
                       const std::string& text, double& value) {
    if (readSeconds(text, value) && info.admits(static_cast<float>(value)))
        return "";
    return option + " must be a number in " + info.rangeText() + " (" + info.unit + "); not " +
           quotedValue(text);
}

Problem applySetting(const std::string& option, const ParamSetting& setting, ModelParams& params) {
    // A file's setting is named by its file and line, the command line's by its option.
    const std::string from = setting.from.empty() ? option : setting.from;
    const ModelParamInfo* info = findModelParam(setting.name);
    if (info == nullptr)
        return unknownParameter(from, setting.name);
    double value = 0.0;
    const Problem problem = readParamValue(
        from + (setting.from.empty() ? " " : ": ") + setting.name, *info, setting.values, value);
    if (!problem)
        info->set(params, static_cast<float>(value));
    return problem;
}

std::string differingParams(const ModelParams& params) {
    const ModelParams defaults;
    std::string text;
    for (const ModelParamInfo& info : modelParamTable()) {
        if (info.get(params) != info.get(defaults) || std::isnan(info.get(params)))
            text += (text.empty() ? "" : ", ") + std::string(info.name) + " " +
                    paramValueText(info.get(params));
    }
    return text;
}
