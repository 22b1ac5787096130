#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "plan/ExperimentConfig.h"

// How an experiment run from the module ended.
struct ExperimentEnd {
    std::string refusal;                // the folder cannot take it: nothing was run
    std::vector<std::string> failures;  // outputs that could not be written, one line each
    std::vector<std::string> notes;     // runs stopped at their agent limit, pictures left out
};

// Runs the experiment into its folder through the batch runner, as dreadmoor-sim --out does,
// each run through the same run core and its rows into the series table: the folder's files
// are the command's, byte for byte but for timings.csv. With resume, only the runs the folder
// lacks are run. Raising stop (a signal handler, in the workers too) stops the runs under
// way and finishes the tables of what is there.
ExperimentEnd runExperimentInto(const ExperimentConfig& experiment, const std::string& out,
                                bool resume, std::atomic<bool>& stop);
