#include "tools/sim/ParamsCommand.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "agents/ModelParamTable.h"
#include "cli/OptionChecks.h"
#include "tools/sim/SubcommandArguments.h"

namespace {

std::string defaultOf(const ModelParamInfo& info) {
    return paramValueText(info.get(ModelParams()));
}

// "zombie" of "zombie.speed"; empty for a name without a dot.
std::string groupOf(const std::string& name) {
    const std::string::size_type dot = name.find('.');
    return dot == std::string::npos ? "" : name.substr(0, dot);
}

}  // namespace

std::string paramsList() {
    std::string text;
    for (const ModelParamInfo& info : modelParamTable()) {
        char line[256];
        std::snprintf(line, sizeof line, "%-20s %8s  %-13s %-14s %s\n", info.name,
                      defaultOf(info).c_str(), info.unit, info.rangeText().c_str(), info.meaning);
        text += line;
    }
    return text;
}

std::string paramsToml() {
    std::string text =
        "# Dreadmoor's model parameters at their defaults: dreadmoor-sim --params FILE.\n"
        "# A list of values, [20, 40], makes a grid of them, as --set NAME=20,40 does.\n\n";
    // The names without a dot first: TOML puts every key after [table] into that table.
    for (const bool grouped : {false, true}) {
        std::string group;
        for (const ModelParamInfo& info : modelParamTable()) {
            const std::string name = info.name;
            if (groupOf(name).empty() == grouped)
                continue;
            if (grouped && groupOf(name) != group) {
                group = groupOf(name);
                text += "\n[" + group + "]\n";
            }
            text += "# " + std::string(info.meaning) + " (" + info.unit + ", " + info.rangeText() +
                    ")\n" + name.substr(grouped ? group.size() + 1 : 0) + " = " + defaultOf(info) +
                    "\n";
        }
    }
    return text;
}

std::string paramsMarkdown() {
    std::string text = "| Name | Default | Unit | Range | Meaning |\n|---|---|---|---|---|\n";
    for (const ModelParamInfo& info : modelParamTable()) {
        text += "| `" + std::string(info.name) + "` | " + defaultOf(info) + " | " + info.unit +
                " | " + info.rangeText() + " | " + info.meaning + " |\n";
    }
    return text;
}

int runParamsCommand(const std::vector<std::string>& args) {
    CLI::App app(
        "Lists the model's parameters: each one's name, default, unit, range and meaning. Any of\n"
        "them is set with --set NAME=VALUE or in a --params FILE, and swept with a list or a\n"
        "range of values.",
        "dreadmoor-sim params");
    bool toml = false;
    bool markdown = false;
    app.add_flag("--toml", toml, "A complete --params file of the defaults, to start one from");
    app.add_flag("--markdown", markdown, "The table as docs/reference/parameters.md shows it");
    Checks checks;
    const int answered = parseSubcommand(app, args, checks, "dreadmoor-sim params");
    if (answered >= 0)
        return answered;
    const std::string text = toml ? paramsToml() : markdown ? paramsMarkdown() : paramsList();
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
