#pragma once

#include <string>
#include <vector>

#include "experiment/RunOutcome.h"
#include "output/Table.h"
#include "plan/RunPlan.h"

// The parameters, then the setting's runs, shares, intervals and quartiles.
TableSchema summarySchema(const RunPlan& plan);

// summary.csv: one row per setting with runs, in setting order: the setting, its runs, the
// share won by humans and by zombies with their 95% Wilson intervals, the runs that neither
// side won (undecided, or nobody left), and the quartiles of the time to a decision (over the
// decided runs; empty when none was) and of the final living population, then the quartiles
// of each summarized epidemic measure over the runs that have it, those that may be unbounded
// (mayBeUnbounded) ranked above every finite value, with the count of such runs.
std::string summaryTable(const RunPlan& plan, const RunConfig& base,
                         const std::vector<RunOutcome>& outcomes);
