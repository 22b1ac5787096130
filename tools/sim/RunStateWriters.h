#pragma once

#include <memory>

#include "tools/sim/OutputWriter.h"

// The outputs that take the run itself: its state file (--save-state), at each checkpoint
// (--checkpoint-every) and at its end, and every agent's fields every so many simulated
// seconds (--agents-every S FILE), HDF5 for a name ending in .h5, else CSV.
std::unique_ptr<OutputWriter> openStateFile(const OutputOpening& opening);
std::unique_ptr<OutputWriter> openAgentSnapshots(const OutputOpening& opening);
