#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/OptionChecks.h"
#include "tools/sim/SimOptions.h"

// The options of a sampling design (--design, --vary, --samples, --trajectories, --levels,
// --outputs, --until-ci):
// kept as CLI11 reads them, and read into the experiment once the grid is known, since a
// design and a grid of several values cannot both say what the settings are.
class DesignOptions {
public:
    DesignOptions(CLI::App& app, Checks& checks);

    // Fills the experiment's design and checks it against the rest of the command line:
    // design options without --design, a grid option of several values, a parameter both set
    // and varied, no --out, forks of a saved run, more runs than maxRuns, a design that grows
    // split into shards. Names --design in
    // options.given when given. The refusal, or an empty string.
    std::string read(const GridParameters& parameters, Options& options) const;

private:
    std::string kind_;
    std::vector<std::string> vary_;
    long long samples_ = 0;
    long long trajectories_ = 0;
    long long levels_ = 4;
    std::string untilCi_;
    std::string outputs_;
    CLI::Option* design_ = nullptr;
    CLI::Option* untilCiOption_ = nullptr;
    CLI::Option* varyOption_ = nullptr;
    CLI::Option* samplesOption_ = nullptr;
    CLI::Option* trajectoriesOption_ = nullptr;
    CLI::Option* levelsOption_ = nullptr;
    CLI::Option* outputsOption_ = nullptr;
};
