#include "experiment/ExperimentResume.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "experiment/ExperimentRecord.h"
#include "experiment/TableSchemas.h"

namespace {

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The table, whole or as left by a kill.
std::string tableIn(const std::string& dir, const std::string& name) {
    for (const std::string& path : {dir + "/" + name, dir + "/" + name + ".partial"}) {
        if (exists(path))
            return path;
    }
    return "";
}

}  // namespace

const char* tableName(Table table) {
    switch (table) {
        case Table::runs:
            return "runs.csv";
        case Table::series:
            return "series.csv";
        case Table::timings:
            return "timings.csv";
    }
    return "";
}

TableSchema schemaOf(Table table, const RunPlan& plan) {
    switch (table) {
        case Table::runs:
            return runsSchema(plan);
        case Table::series:
            return seriesSchema(plan);
        case Table::timings:
            return timingsSchema();
    }
    return TableSchema();
}

ResumePoint finishedRunsIn(const std::string& dir, const RunPlan& plan) {
    const long long runs = plan.runs();
    ResumePoint point;
    point.done.assign(static_cast<std::size_t>(runs), false);
    for (Table table : allTables)
        point.tables[static_cast<int>(table)] = tableIn(dir, tableName(table));

    TableReader in(point.tables[static_cast<int>(Table::runs)], runsSchema(plan));
    for (std::string line; in.valid() && in.next(line);) {
        const TableRow row(in.schema(), line);
        const long long run = std::strtoll(row["run"].c_str(), nullptr, 10);
        if (run >= 0 && run < runs && row["end_reason"] != interruptedReason)
            point.done[static_cast<std::size_t>(run)] = true;
    }
    return point;
}

std::string findResumePoint(const std::string& dir, const ExperimentConfig& experiment, bool resume,
                            ResumePoint& point) {
    const RunPlan plan = runPlanOf(experiment);
    const long long runs = plan.runs();
    if (recordsOtherExperiment(dir, experimentRecord(experiment))) {
        return "--out " + dir + " holds a different experiment (see its experiment.txt); " +
               "give another folder, or the same values";
    }
    point = ResumePoint();
    point.done.assign(static_cast<std::size_t>(runs), false);
    if (!resume)
        return "";
    point = finishedRunsIn(dir, plan);
    bool tablesThere = exists(recordPathIn(dir));
    for (const std::string& table : point.tables)
        tablesThere = tablesThere && !table.empty();
    if (!tablesThere)
        return "--resume: " + dir + " holds no experiment to go on with";

    long long doneRuns = 0;
    for (long long run = 0; run < runs; ++run)
        doneRuns +=
            point.done[static_cast<std::size_t>(run)] && experiment.shard.holds(run) ? 1 : 0;
    const long long toRun = experiment.shard.runsOf(runs);
    if (doneRuns == toRun && point.tables[static_cast<int>(Table::runs)] == dir + "/runs.csv")
        return "--resume: " + dir + " has nothing left to resume: all " + std::to_string(toRun) +
               " runs are done";
    return "";
}
