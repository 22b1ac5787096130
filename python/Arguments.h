#pragma once

#include <string>
#include <vector>

#include "plan/ExperimentConfig.h"

// The module's keyword arguments, read with the command line's own checks so that a bad
// value is refused with the same line dreadmoor-sim gives. Each value arrives as the text the
// option would have been given ("1/60", "0.05", "35"; a comma list or a range for a grid).

struct Argument {
    std::string name;  // as the command line names it without the dashes: "dt", "max-agents"
    std::string text;
};

// A run's seed, dt, humans, zombies, width, height and max-agents, and its model parameters
// by dotted name, on top of the defaults. Returns the refusal, or an empty string.
std::string readRunConfig(const std::vector<Argument>& options, const std::vector<Argument>& params,
                          RunConfig& config);

// One model parameter changed in params, the whole then checked together (the mood ladder
// must still descend). Returns the refusal, or an empty string with params changed.
std::string readModelParam(const std::string& name, std::string text, ModelParams& params);

// An experiment: seed, runs, seconds, every, max-agents and max-runs in options, and the grid
// parameters (the five run options and the model parameters) in the order given, each one
// value, a comma list or a range; design, when not empty, a sampling design as the lines of
// experiment.txt name it (design, vary, samples, trajectories, levels, outputs). Returns the
// refusal, or an empty string.
std::string readExperimentConfig(const std::vector<Argument>& options,
                                 const std::vector<Argument>& grid,
                                 const std::vector<Argument>& design,
                                 ExperimentConfig& experiment);
