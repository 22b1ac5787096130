#pragma once

#include <cstdio>

struct Options;

// Runs every seed that the options name, S to S+runs-1, on min(runs, cores) threads. Each
// run has its own world and its own random numbers, so it comes out exactly as it would
// alone. Summaries go to summaryOut and notes to standard error, both in seed order and as
// soon as every earlier seed is done. Returns the exit status: 0, or 1 when an output failed.
int runBatch(const Options& options, std::FILE* summaryOut);
