#include "report/ExperimentSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/Statistics.h"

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
    std::vector<double> measures[summarizedMeasures.size()];
    for (const RunOutcome& outcome : runs) {
        for (std::size_t m = 0; m < summarizedMeasures.size(); ++m) {
            if (!std::isnan(outcome.measures[m]))
                measures[m].push_back(outcome.measures[m]);
        }
        humans += outcome.winner == Winner::humans ? 1 : 0;
        zombies += outcome.winner == Winner::zombies ? 1 : 0;
        if (outcome.winner != Winner::undecided)
            decided.push_back(outcome.decidedAt);
        living.push_back(static_cast<double>(outcome.finalLiving));
    }
    std::string epidemicQuartiles;
    for (std::size_t m = 0; m < summarizedMeasures.size(); ++m) {
        epidemicQuartiles += "," + quartileColumns(measures[m]);
        // Unbounded runs rank above every finite value; the summary says how many there were.
        if (mayBeUnbounded(m))
            epidemicQuartiles +=
                "," + std::to_string(std::count_if(measures[m].begin(), measures[m].end(),
                                                   [](double value) { return std::isinf(value); }));
    }
    const auto count = static_cast<long long>(runs.size());
    const RunConfig config = plan.configOf(setting * plan.repetitions(), base);
    std::string parameters;
    for (const GridParameter* parameter : plan.columns())
        parameters += parameter->column(config) + ",";
    return parameters + std::to_string(count) + "," + shareColumns(humans, count) +
           shareColumns(zombies, count) + std::to_string(count - humans - zombies) + "," +
           quartileColumns(decided) + "," + quartileColumns(living) + epidemicQuartiles + "\n";
}

}  // namespace

TableSchema summarySchema(const RunPlan& plan) {
    std::vector<std::string> columns;
    for (const GridParameter* parameter : plan.columns())
        columns.push_back(parameter->name);
    columns.push_back("runs");
    for (const char* side : {"humans", "zombies"}) {
        for (const char* part : {"_won", "_share", "_low", "_high"})
            columns.push_back(std::string(side) + part);
    }
    columns.push_back("neither_won");
    const auto quartiles = [&](const std::string& measure) {
        for (const char* part : {"_q1", "_median", "_q3"})
            columns.push_back(measure + part);
    };
    quartiles("decided_at");
    quartiles("final_living");
    for (std::size_t m = 0; m < summarizedMeasures.size(); ++m) {
        quartiles(summarizedMeasures[m]);
        if (mayBeUnbounded(m))
            columns.push_back(std::string(summarizedMeasures[m]) + "_unbounded");
    }
    return TableSchema(columns);
}

std::string summaryTable(const RunPlan& plan, const RunConfig& base,
                         const std::vector<RunOutcome>& outcomes) {
    std::string table = summarySchema(plan).header();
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
