#include "experiment/TableSchemas.h"

#include <cstdio>

#include "output/csv/Csv.h"
#include "output/csv/EpidemicCsv.h"
#include "output/csv/EventsCsv.h"
#include "report/ExperimentSummary.h"

TableSchema keySchema(const RunPlan& plan) {
    std::vector<std::string> columns = {"run", "seed"};
    if (plan.design())
        columns.insert(columns.begin() + 1, "point");
    for (const GridParameter* parameter : plan.columns())
        columns.push_back(parameter->name);
    return TableSchema(columns);
}

TableSchema runsSchema(const RunPlan& plan) {
    return keySchema(plan)
        .then(TableSchema({"winner", "decided_at_s", "end_reason"}))
        .then(populationSchema())
        .then(TableSchema({"largest_list"}))
        .then(epidemicSchema());
}

TableSchema seriesSchema(const RunPlan& plan) {
    return keySchema(plan).then(populationSchema());
}

TableSchema eventsTableSchema(const RunPlan& plan) {
    return keySchema(plan).then(eventsSchema());
}

TableSchema timingsSchema() {
    return TableSchema({"run", "host", "wall_s"});
}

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
    std::vector<std::string> measures = {"decided_at", "final_living"};
    measures.insert(measures.end(), summarizedMeasures.begin(), summarizedMeasures.end());
    for (const std::string& measure : measures) {
        for (const char* part : {"_q1", "_median", "_q3"})
            columns.push_back(measure + part);
    }
    return TableSchema(columns);
}

std::string experimentKey(const RunPlan& plan, long long run, const RunConfig& base) {
    const RunConfig config = plan.configOf(run, base);
    std::string key = std::to_string(run) + ",";
    if (plan.design())
        key += std::to_string(plan.settingOf(run)) + ",";
    key += std::to_string(config.seed) + ",";
    for (const GridParameter* parameter : plan.columns())
        key += parameter->column(config) + ",";
    return key;
}

std::string runsColumns(const RunResult& result, const std::string& epidemic) {
    const Outcome& outcome = result.outcome;
    const char* reason = result.stoppedAtAgentLimit ? "agent-limit"
                         : result.interrupted       ? interruptedReason
                                                    : "seconds";
    char decided[32] = "";
    if (outcome.winner != Winner::undecided)
        std::snprintf(decided, sizeof decided, "%.6f", outcome.time);
    // The list never shrinks: the dead stay in it. Its largest size is its last.
    const std::string counts = csvRow(result.last);
    return std::string(winnerName(outcome.winner)) + "," + decided + "," + reason + "," +
           counts.substr(0, counts.size() - 1) + "," + std::to_string(result.last.counts.agents) +
           "," + epidemic + "\n";
}
