#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "experiment/BatchRunner.h"
#include "tools/sim/SimOptions.h"

struct Options;

// The one line that sums up a run: its seed, who won and when (or undecided), and the final
// counts. Ends without a newline.
std::string summaryLine(std::uint32_t seed, const RunResult& result);

// Reads every state that --resume names and checks that it can go on: a valid state, of the
// seed its name stands for (a single run without --seed takes the file's), not beyond
// --seconds. One line on what is wrong, or an empty string.
std::string checkResumedStates(Options& options);

// One run with its outputs, of the setting and seed that its config holds: the CSV row by row,
// the plot at the end and the state at the end and at every checkpoint; every row goes to
// seriesRows too, when given. A run stopped by the stop flag keeps its CSV rows, plots them
// with the time it stopped in the title, and saves its state.
RunReport runWithOutputs(const Options& options, const RunConfig& setting,
                         const RunControl& control, const RowSink& seriesRows);
