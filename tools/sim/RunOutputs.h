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
    bool readerGone = false;            // the CSV's reader on standard output went away
};

// The one line that sums up a run: its seed, who won and when (or undecided), and the final
// counts. Ends without a newline.
std::string summaryLine(std::uint32_t seed, const RunResult& result);

// One seed's run with its outputs: the CSV row by row, and the plot at the end. A run
// stopped by the stop flag keeps its CSV rows and draws no plot: the picture of part of a
// run would pass for the whole.
RunReport runWithOutputs(const Options& options, std::uint32_t seed, RunProgress* progress,
                         const std::atomic<bool>* stop);
