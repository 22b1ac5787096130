#pragma once

#include <cstdio>

struct Options;

// Runs every seed that the options name, S to S+runs-1, and reports them in seed order:
// summaries to summaryOut and notes to standard error, each as soon as every earlier seed
// is done. A single run runs on a thread of this process. Several runs run in
// min(runs, cores) worker processes: the update pass keeps process-wide search state, so
// two passes must never run at once in one process, and a process of its own also gives
// each run exactly the course it would have alone. Returns the exit status: 0, or 1 when an
// output failed or a worker ended abnormally.
int runBatch(const Options& options, std::FILE* summaryOut);
