#pragma once

#include <array>
#include <string>
#include <vector>

#include "plan/RunPlan.h"
#include "run/Outcome.h"

// The columns of runs.csv whose quartiles a setting's summary gives besides the outcome's.
constexpr std::array<const char*, 6> summarizedMeasures = {"r0",
                                                           "attack_rate",
                                                           "generation_interval_s",
                                                           "serial_interval_s",
                                                           "peak_incidence_time_s",
                                                           "doubling_time_s"};

// What a setting's summary takes from each of its runs.
struct RunOutcome {
    long long run = 0;
    Winner winner = Winner::undecided;
    double decidedAt = 0.0;
    long long finalLiving = 0;  // living humans and zombies at the end
    long long livingHumans = 0;
    long long livingZombies = 0;
    long long largestList = 0;  // the most records the world's list held
    // By summarizedMeasures; NaN where the run has none (no pair seen, no fit).
    std::array<double, summarizedMeasures.size()> measures{};
    std::vector<double> rByGeneration;  // from generation 0; empty when not known
};

// summary.csv: one row per setting with runs, in setting order: the setting, its runs, the
// share won by humans and by zombies with their 95% Wilson intervals, the runs that neither
// side won (undecided, or nobody left), and the quartiles of the time to a decision (over the
// decided runs; empty when none was) and of the final living population, then the quartiles
// of each summarized epidemic measure over the runs that have it.
std::string summaryTable(const RunPlan& plan, const RunConfig& base,
                         const std::vector<RunOutcome>& outcomes);
