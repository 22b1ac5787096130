#include "tools/sim/ExperimentSummary.h"

#include <cstdio>

#include "tools/sim/ExperimentTables.h"
#include "tools/sim/Statistics.h"

namespace {

std::string fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

std::string shareColumns(long long won, long long runs) {
    const Interval interval = wilsonInterval(won, runs);
    return std::to_string(won) + "," + fixed(static_cast<double>(won) / static_cast<double>(runs)) +
           "," + fixed(interval.low) + "," + fixed(interval.high) + ",";
}

std::string quartileColumns(const std::vector<double>& values) {
    if (values.empty())
        return ",,";
    const Quartiles q = quartilesOf(values);
    return fixed(q.lower) + "," + fixed(q.median) + "," + fixed(q.upper);
}

std::string settingRow(const RunPlan& plan, const RunConfig& base, long long setting,
                       const std::vector<RunOutcome>& runs) {
    long long humans = 0, zombies = 0;
    std::vector<double> decided, living;
    for (const RunOutcome& outcome : runs) {
        humans += outcome.winner == Winner::humans ? 1 : 0;
        zombies += outcome.winner == Winner::zombies ? 1 : 0;
        if (outcome.winner != Winner::undecided)
            decided.push_back(outcome.decidedAt);
        living.push_back(static_cast<double>(outcome.finalLiving));
    }
    const auto count = static_cast<long long>(runs.size());
    // The key of the setting's first run without its run number and seed.
    const std::string key = experimentKey(plan, setting * plan.repetitions(), base);
    const std::string parameters = key.substr(key.find(',', key.find(',') + 1) + 1);
    return parameters + std::to_string(count) + "," + shareColumns(humans, count) +
           shareColumns(zombies, count) + std::to_string(count - humans - zombies) + "," +
           quartileColumns(decided) + "," + quartileColumns(living) + "\n";
}

}  // namespace

std::string summaryTable(const RunPlan& plan, const RunConfig& base,
                         const std::vector<RunOutcome>& outcomes) {
    std::string table =
        "dt,humans,zombies,width,height,runs,humans_won,humans_share,humans_low,humans_high,"
        "zombies_won,zombies_share,zombies_low,zombies_high,neither_won,decided_at_q1,"
        "decided_at_median,decided_at_q3,final_living_q1,final_living_median,"
        "final_living_q3\n";
    std::vector<RunOutcome> setting;
    for (std::size_t i = 0; i <= outcomes.size(); ++i) {
        const bool ends = i == outcomes.size() ||
                          (!setting.empty() &&
                           plan.settingOf(outcomes[i].run) != plan.settingOf(setting.front().run));
        if (ends && !setting.empty()) {
            table += settingRow(plan, base, plan.settingOf(setting.front().run), setting);
            setting.clear();
        }
        if (i < outcomes.size())
            setting.push_back(outcomes[i]);
    }
    return table;
}
