#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "experiment/ExperimentReport.h"
#include "plan/GridParameters.h"

// Joins the folders of an experiment's shards (made with a shard K/N each, on any machines)
// into the experiment's folder out: the same files that the experiment run on one machine
// writes, but for timings.csv, which says where and how long each run ran. The shards are
// checked first: all of one experiment and one split, none given twice, and every run
// finished in its shard; with partial, the runs that are there are merged and the missing
// ones named.
struct MergeConfig {
    std::string out;
    std::vector<std::string> shardDirs;
    bool partial = false;
    const GridParameters* parameters = &standardGridParameters();
    // What is made of the merged runs (report/FolderReport.h); none: the tables alone.
    ExperimentReport report;
    // Raised, the merge ends between two runs and leaves out as it was.
    const std::atomic<bool>* stop = nullptr;
};

struct MergeOutcome {
    int status = 0;       // 0 merged, 1 an output failed, 2 refused
    std::string problem;  // why it was refused or failed, in one line
    std::string missing;  // the runs missing, in one line, when merged partially
    std::string note;     // the report's note
    long long merged = 0;
    long long runs = 0;
};

MergeOutcome mergeShards(const MergeConfig& config);
