#pragma once

#include <cstdint>
#include <string>

#include "experiment/BatchRunner.h"
#include "tools/sim/SimOptions.h"

// The one line that sums up a run: its seed, who won and when (or undecided), and the final
// counts. Ends without a newline.
std::string summaryLine(std::uint32_t seed, const RunResult& result);

// One run with its outputs (options.outputs, each written as its registry entry says), of
// the setting and seed that its config holds; every row goes to seriesRows too, when given.
// A run stopped by the stop flag finishes its outputs with what it has: its rows written,
// its pictures drawn with the time it stopped in the title, its state saved.
RunReport runWithOutputs(const Options& options, const RunConfig& setting,
                         const RunControl& control, const RowSink& seriesRows);
