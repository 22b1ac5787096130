#pragma once

#include <CLI/CLI.hpp>
#include <deque>
#include <string>

#include "tools/sim/GridValues.h"
#include "tools/sim/RunConfig.h"

// The options that may span a grid, as CLI11 keeps them (their text), read into the axes of
// an experiment once the whole command line, --max-runs included, is known.
struct GridOption {
    GridParameter parameter = GridParameter::dt;
    std::string text;                  // as given, or the default
    ValueCheck check;                  // the check of one value
    const CLI::Option* cli = nullptr;  // set by the caller, to find its place on the line
};

class GridOptions {
public:
    GridOption& add(GridParameter parameter, const std::string& fallback, ValueCheck check) {
        options_.push_back({parameter, fallback, std::move(check), nullptr});
        return options_.back();
    }

    // Fills options.grid (the options given first, in their order on the command line, then
    // the others with their one value) and options.run with the first setting; checks that
    // the settings times options.runs are at most options.maxRuns. Returns the refusal, or
    // an empty string.
    std::string read(const CLI::App& app, Options& options) const;

private:
    std::deque<GridOption> options_;  // stays in place as it grows
};
