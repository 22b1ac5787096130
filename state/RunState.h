#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Problem.h"
#include "run/SimulationRun.h"

// A run as the bytes of its state file (StateFormat.h), and back.

// The state file's bytes of the run as it is now.
std::vector<unsigned char> stateOf(const SimulationRun& run);

// Loads a state file's bytes into run; the reason, in one line, when they are not a valid
// state (run is null then). The config's seed, field, populations, agent limit, dt and model
// parameters are the state's; its seconds and every are kept from `config`.
Problem runFromState(const std::vector<unsigned char>& bytes, const RunConfig& config,
                     std::unique_ptr<SimulationRun>& run);
