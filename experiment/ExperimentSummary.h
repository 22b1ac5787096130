#pragma once

#include <string>
#include <vector>

#include "experiment/RunPlan.h"
#include "run/Outcome.h"

// What a setting's summary takes from each of its runs.
struct RunOutcome {
    long long run = 0;
    Winner winner = Winner::undecided;
    double decidedAt = 0.0;
    long long finalLiving = 0;  // living humans and zombies at the end
    long long livingHumans = 0;
    long long livingZombies = 0;
    long long largestList = 0;  // the most records the world's list held
};

// summary.csv: one row per setting with runs, in setting order: the setting, its runs, the
// share won by humans and by zombies with their 95% Wilson intervals, the runs that neither
// side won (undecided, or nobody left), and the quartiles of the time to a decision (over the
// decided runs; empty when none was) and of the final living population.
std::string summaryTable(const RunPlan& plan, const RunConfig& base,
                         const std::vector<RunOutcome>& outcomes);
