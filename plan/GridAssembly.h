#pragma once

#include <string>
#include <vector>

#include "plan/ExperimentConfig.h"
#include "platform/Problem.h"

// One parameter's values as a front end was given them: the text of --NAME, of --set NAME=,
// of a --params file's line or of a Python keyword (a value, a comma list or a range).
struct GivenValues {
    const GridParameter* parameter = nullptr;
    std::string text;
    // How messages name where the values came from ("--params FILE line N: reach"); empty:
    // the parameter's option.
    std::string from;
};

// The grid of an experiment, made one way for every front end: the parameters given, in
// their order (the last varying fastest), then every other parameter of the registry that
// the tables always show, at its fallback. Each value is held to its parameter's check,
// no parameter may be given twice, and the settings times experiment.runs may be at most
// maxRuns. Returns the refusal, or none with the experiment's parameters and grid
// (and so its first setting) set.
Problem assembleGrid(const GridParameters& parameters, const std::vector<GivenValues>& given,
                     long long maxRuns, ExperimentConfig& experiment);
