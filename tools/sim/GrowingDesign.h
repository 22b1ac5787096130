#pragma once

#include <cstdio>

#include "experiment/ExperimentResume.h"
#include "tools/sim/SimOptions.h"

// A design given --until-ci: run, and while an index's interval is as wide as W or wider,
// doubled and run again from the runs it has (the larger design's first points are the
// smaller's, so only the new ones run), until every interval is narrower (and the design
// has at least ten samples or trajectories) or the next size would pass --max-runs. Each
// round ends with a line on standard error. Returns the exit status as runReportedBatch
// does; options holds the design as far as it grew.
int runUntilNarrow(Options& options, std::FILE* summaryOut, ResumePoint resume);

// A folder whose record is this experiment grown by --until-ci goes on at its grown size:
// the same command finds it again after a stop.
void takeGrownDesign(Options& options);
