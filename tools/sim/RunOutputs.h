#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sim/RunConfig.h"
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

// Reads every state that --resume names and checks that it can go on: a valid state, of the
// seed its name stands for (a single run without --seed takes the file's), not beyond
// --seconds. One line on what is wrong, or an empty string.
std::string checkResumedStates(Options& options);

// A run's rows of an experiment's series table: the file its worker writes them to, and the
// key that leads each.
struct SeriesRows {
    std::string path;
    std::string key;
};

// One run with its outputs, of the setting and seed that its config holds: the CSV row by row, the
// plot at the end and the state at the end and at every checkpoint. A run stopped by the stop flag
// keeps its CSV rows, plots them with the time it stopped in the title, and saves its state.
RunReport runWithOutputs(const Options& options, const RunConfig& setting, RunProgress* progress,
                         const std::atomic<bool>* stop, const SeriesRows* series = nullptr);
