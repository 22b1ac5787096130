#pragma once

#include <string>
#include <vector>

#include "tools/sim/RunConfig.h"

// What an experiment's folder keeps so that an interrupted experiment can go on: the record
// of its parameters (experiment.txt), and the tables of the runs finished so far, whole or
// as their NAME.partial after a kill.

// The parameters that make an experiment, one per line, as the folder records them.
std::string experimentRecord(const Options& options);

// The runs that an experiment already has, and the tables that hold their rows.
struct ResumePoint {
    std::vector<bool> done;   // by run number
    std::string runsTable;    // runs.csv or runs.csv.partial; empty for a fresh experiment
    std::string seriesTable;  // series.csv or series.csv.partial
};

// Checks the folder against the options: a folder that records another experiment is
// refused; with resume, so is one that has nothing to resume. Fills point with the runs
// done (those that ended otherwise than interrupted, and whose rows are whole). Returns one
// line on what is wrong, or an empty string.
std::string findResumePoint(const Options& options, long long runs, bool resume,
                            ResumePoint& point);
