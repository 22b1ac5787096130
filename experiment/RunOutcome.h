#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "output/Table.h"
#include "run/Outcome.h"

// The columns of runs.csv whose quartiles a setting's summary gives besides the outcome's.
constexpr std::array<const char*, 8> summarizedMeasures = {
    "r_index",         "attack_rate",           "r0_mass_action",
    "attack_rate_all", "generation_interval_s", "serial_interval_s",
    "peak_time_s",     "doubling_time_s"};

// The place of a column in summarizedMeasures (one of them).
constexpr std::size_t measureIndex(const char* column) {
    std::size_t m = 0;
    while (m + 1 < summarizedMeasures.size() &&
           std::string_view(summarizedMeasures[m]) != std::string_view(column))
        ++m;
    return m;
}

// Whether a run may have the measure unbounded rather than missing: r0_mass_action with
// infections and no zombie destroyed, doubling_time_s with a growth fit whose rate is not
// above 0 (the infections never double). Such a run counts as +infinity.
constexpr bool mayBeUnbounded(std::size_t measure) {
    return measure == measureIndex("r0_mass_action") || measure == measureIndex("doubling_time_s");
}

// What the report of an experiment (its summary, indices and pictures) takes from each of
// its runs.
struct RunOutcome {
    long long run = 0;
    Winner winner = Winner::undecided;
    double decidedAt = 0.0;
    long long finalLiving = 0;  // living humans and zombies at the end
    long long livingHumans = 0;
    long long livingZombies = 0;
    long long largestList = 0;  // the most records the world's list held
    // By summarizedMeasures; NaN where the run has none (no pair seen, no fit), +infinity
    // where it is unbounded (mayBeUnbounded).
    std::array<double, summarizedMeasures.size()> measures{};
    std::vector<double> rByGeneration;  // from generation 0; empty when not known
    // The columns a design's --outputs names, in its order: NaN where the row's is empty.
    std::vector<double> chosen;
};

// A run's outcome as its row of runs.csv has it. Read back from the row, so that a run
// copied over by a resumed experiment or a merge counts exactly as one run in it.
// chosen names the columns to keep besides (a design's --outputs).
RunOutcome outcomeOfRow(long long run, const TableRow& row,
                        const std::vector<std::string>& chosen = {});

// The columns of runs.csv that a design's --outputs may name: every number a run ends with
// (not the key, the winner, the end reason or the lists by generation).
std::vector<std::string> numericRunsColumns();
