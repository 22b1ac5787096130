#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sim/Simulation.h"

struct Options;

// What one run of the command line program leaves to be reported, in seed order.
struct RunReport {
    std::uint32_t seed = 0;
    RunResult result;
    std::string summary;                // the summary line
    std::vector<std::string> messages;  // notes and errors for standard error
    bool failed = false;                // an output could not be written
};

// One seed's run with its outputs: the CSV, row by row, and the plot at the end.
RunReport runWithOutputs(const Options& options, std::uint32_t seed,
                         std::atomic<long long>* stepsDone);
