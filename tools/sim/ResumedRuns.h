#pragma once

#include <memory>
#include <string>

#include "run/SimulationRun.h"
#include "tools/sim/SimOptions.h"

// Runs that go on from the states --resume names, with the model parameters given in place
// of the states' own: forks of a saved run.

// Reads every state that --resume names and checks that it can go on: a valid state, of the
// seed its name stands for (a single run without --seed takes the file's), not beyond
// --seconds. One line on what is wrong, or an empty string.
std::string checkResumedStates(Options& options);

// The run a seed's outputs follow: from its start, or from the state --resume names. Null,
// with problem set, when it cannot go on.
std::unique_ptr<SimulationRun> startRun(const Options& options, const RunConfig& config,
                                        std::string& problem);
