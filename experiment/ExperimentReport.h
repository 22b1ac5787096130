#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "experiment/RunOutcome.h"
#include "plan/RunPlan.h"
#include "platform/Problem.h"

// What is made of a whole experiment's runs once its folder's tables are closed: the engine
// writes the tables and hands over what they hold; the report (report/FolderReport.h) makes
// the summary, a design's indices and the pictures of it. A shard's folder holds tables
// only: its report is the merge's.
struct FinishedRuns {
    const std::string& dir;  // the experiment's folder
    const RunPlan& plan;
    const RunConfig& base;
    const std::vector<RunOutcome>& outcomes;  // of every run in the tables, in run order
    const std::atomic<bool>* stop;            // the batch's, for the files written
};

// What a report did: the line that says why it failed, which fails the experiment; or a note
// on what it found or left out. Both empty when all went well.
struct ReportEnd {
    Problem error;
    std::string note;
};

using ExperimentReport = std::function<ReportEnd(const FinishedRuns& runs)>;
