#include "experiment/TableSchemas.h"

#include <cstdio>

#include "output/csv/CasesCsv.h"
#include "output/csv/Csv.h"
#include "output/csv/EpidemicCsv.h"
#include "output/csv/EventsCsv.h"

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

TableSchema lineListTableSchema(const RunPlan& plan) {
    return keySchema(plan).then(lineListSchema());
}

TableSchema contactsTableSchema(const RunPlan& plan) {
    return keySchema(plan).then(contactsSchema());
}

TableSchema rtTableSchema(const RunPlan& plan) {
    return keySchema(plan).then(reproductionSchema());
}

TableSchema timingsSchema() {
    return TableSchema({"run", "host", "wall_s"});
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

std::string designTable(const RunPlan& plan, const RunConfig& base) {
    const PlanDesign& design = *plan.design();
    std::string table = "point,block,sample";
    for (const DesignRange& range : design.config.vary)
        table += "," + range.parameter->name;
    if (design.config.seedFactor)
        table += ",seed";
    table += "\n";
    for (std::size_t p = 0; p < design.points.size(); ++p) {
        table += std::to_string(p) + "," + design.points[p].block + "," +
                 std::to_string(design.points[p].sample);
        for (std::size_t axis : design.axes)
            table += "," + plan.axes()[axis].values[p].text;
        if (design.config.seedFactor)
            table += "," + std::to_string(
                               plan.configOf(static_cast<long long>(p) * plan.repetitions(), base)
                                   .seed);
        table += "\n";
    }
    return table;
}
