#pragma once

#include <cstdio>

#include "experiment/ExperimentResume.h"
#include "tools/sim/SimOptions.h"

// Runs the batch that the options name (BatchRunner.h), each run with its outputs, and
// reports it: summaries to summaryOut and messages to standard error as each run is
// reported, and progress on standard error: a bar on a terminal, else a line every half
// minute of work. --quiet leaves out the summaries and the progress. Returns the exit
// status: 0, or 1 when an output, a summary or a worker failed. The stop signals
// (StopSignals.h) stop it.
int runReportedBatch(const Options& options, std::FILE* summaryOut, const ResumePoint& resume);
