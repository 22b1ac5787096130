#pragma once

#include <cstdint>
#include <string>

struct RunResult;

// The one line that sums up a run: its seed, who won and when (or undecided), and the final
// counts. Ends without a newline.
std::string summaryLine(std::uint32_t seed, const RunResult& result);
