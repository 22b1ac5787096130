#pragma once

#include <CLI/CLI.hpp>
#include <deque>
#include <string>

#include "experiment/GridParameters.h"
#include "tools/sim/SimOptions.h"

// The options of the parameters an experiment may vary, one per registry entry, as CLI11
// keeps them (their text), read into the axes of an experiment once the whole command line,
// --max-runs included, is known.
class GridOptions {
public:
    // Adds --NAME for every parameter.
    GridOptions(CLI::App& app, const GridParameters& parameters);

    // Fills the experiment's grid (the options given first, in their order on the command
    // line, then the others the tables always show, with their one value) and its base with
    // the first setting; checks that the settings times its runs are at most maxRuns. Returns
    // the refusal, or an empty string.
    std::string read(const CLI::App& app, long long maxRuns, ExperimentConfig& experiment) const;

private:
    struct Option {
        const GridParameter* parameter;
        std::string text;  // as given, or the fallback
        const CLI::Option* cli;
    };
    const GridParameters& parameters_;
    std::deque<Option> options_;  // stays in place as it grows: CLI11 keeps each text's address
};
