#pragma once

#include <string>
#include <vector>

#include "tools/sim/RunConfig.h"

// What an experiment's folder keeps so that an interrupted experiment can go on, and shards
// can be merged: the record of its parameters (experiment.txt), and the tables of the runs
// finished so far, whole or as their NAME.partial after a kill.

// The parameters that make an experiment, one per line, as the folder records them: each
// value as it was given, so that the record read back as options makes the same experiment.
// A shard's record ends with the shard.
std::string experimentRecord(const Options& options);

// Where a folder records its experiment, and whether it records another one than record.
std::string recordPathIn(const std::string& dir);
bool recordsOtherExperiment(const std::string& dir, const std::string& record);

// The tables of an experiment's folder; each row is led by its run's number.
enum class Table { runs, series, timings };
constexpr Table allTables[] = {Table::runs, Table::series, Table::timings};
const char* tableName(Table table);

// The runs that a folder's experiment has finished, and the tables that hold their rows.
struct ResumePoint {
    std::vector<bool> done;  // by run number
    // NAME or NAME.partial, by Table; empty where the folder has neither
    std::string tables[3];
};

// The runs finished in the folder: those whose row in its runs table is whole and did not end
// interrupted.
ResumePoint finishedRunsIn(const std::string& dir, long long runs);

// Checks the folder against the options: a folder that records another experiment is
// refused; with resume, so is one that has nothing to resume. Fills point with the runs
// done. Returns one line on what is wrong, or an empty string.
std::string findResumePoint(const Options& options, long long runs, bool resume,
                            ResumePoint& point);
