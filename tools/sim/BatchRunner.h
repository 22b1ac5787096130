#pragma once

#include <cstdio>

struct Options;
struct ResumePoint;

// Runs every seed that the options name, S to S+runs-1, and reports them in seed order:
// summaries to summaryOut and notes to standard error, each as soon as every earlier seed
// is done. A single run runs on a thread of this process. Several runs run in
// min(runs, cores) worker processes, so that each run has its memory to itself (a large
// outbreak's goes back to the system when its worker ends) and a worker that fails takes
// only its own runs with it. Once the stop flag is raised (StopSignals.h) the runs under
// way stop and finish their outputs, and the others do not start. Returns the exit status:
// 0, or 1 when an output failed or a worker ended abnormally.
// With --out, the experiment's tables are written as the runs are reported; the runs that
// resume marks done are not run again but copied over from the tables they are in.
int runBatch(const Options& options, std::FILE* summaryOut, const ResumePoint& resume);
