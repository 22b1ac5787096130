#pragma once

#include <CLI/CLI.hpp>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "cli/ParamSettings.h"
#include "plan/GridParameters.h"
#include "tools/sim/SimOptions.h"

// The options of the parameters an experiment may vary, as CLI11 keeps them (their text): an
// option of its own for each parameter of the registry that has one (--dt), and --set
// NAME=VALUES and --params FILE for the model's parameters. Read into the axes of an
// experiment once the whole command line, --max-runs included, is known.
class GridOptions {
public:
    // Adds --NAME for every parameter that has an option of its own, and --set and --params.
    GridOptions(CLI::App& app, const GridParameters& parameters);

    // Fills the experiment's grid as assembleGrid (GridAssembly.h) makes it from the
    // parameters given, in their order on the command line (a --params file's in the file's
    // order where it is named, --set in place of the file's value); names the parameters
    // given. Returns the refusal, or an empty string.
    std::string read(const CLI::App& app, long long maxRuns, ExperimentConfig& experiment,
                     std::set<std::string>& given) const;

private:
    struct Option {
        const GridParameter* parameter;
        std::string text;  // as given, or the fallback
        const CLI::Option* cli;
    };
    // One parameter's values as the command line gave them.
    struct Given {
        const GridParameter* parameter;
        std::string text;
        bool fromFile;
        std::string from;  // GivenValues::from
    };
    std::string givenInOrder(const CLI::App& app, std::vector<Given>& given) const;
    std::string addSetting(const ParamSetting& setting, bool fromFile,
                           std::vector<Given>& given) const;

    const GridParameters& parameters_;
    std::deque<Option> options_;  // stays in place as it grows: CLI11 keeps each text's address
    std::vector<std::string> sets_;
    std::vector<std::string> paramsFiles_;
    const CLI::Option* set_ = nullptr;
    const CLI::Option* params_ = nullptr;
};
