#include "tools/sim/ExperimentResume.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/Files.h"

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

std::string experimentRecord(const Options& options) {
    char line[160];
    std::snprintf(line, sizeof line, "seed %u\nseconds %.17g\nevery %.17g\nruns %lld\n",
                  static_cast<unsigned>(options.run.seed), options.run.seconds, options.run.every,
                  options.runs);
    std::string record = std::string("dreadmoor-sim experiment\n") + line + "max-agents " +
                         std::to_string(options.run.maxAgents) + "\n";
    for (const GridAxis& axis : options.grid) {
        record += gridParameterName(axis.parameter);
        for (std::size_t i = 0; i < axis.values.size(); ++i)
            record += (i == 0 ? " " : ",") + axis.values[i].text;
        record += "\n";
    }
    if (!options.shard.whole()) {
        record += "shard " + std::to_string(options.shard.index) + "/" +
                  std::to_string(options.shard.count) + "\n";
    }
    return record;
}

std::string recordPathIn(const std::string& dir) {
    return dir + "/experiment.txt";
}

bool recordsOtherExperiment(const std::string& dir, const std::string& record) {
    std::string recorded;
    return readWholeFile(recordPathIn(dir), recorded) && recorded != record;
}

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

ResumePoint finishedRunsIn(const std::string& dir, long long runs) {
    ResumePoint point;
    point.done.assign(static_cast<std::size_t>(runs), false);
    for (Table table : allTables)
        point.tables[static_cast<int>(table)] = tableIn(dir, tableName(table));

    std::ifstream in(point.tables[static_cast<int>(Table::runs)], std::ios::binary);
    std::string line;
    std::getline(in, line);  // the header
    // A line cut by a kill has no newline: getline then meets the end of the file.
    while (std::getline(in, line) && !in.eof()) {
        const long long run = std::strtoll(line.c_str(), nullptr, 10);
        if (run >= 0 && run < runs && line.find(",interrupted,") == std::string::npos)
            point.done[static_cast<std::size_t>(run)] = true;
    }
    return point;
}

std::string findResumePoint(const Options& options, long long runs, bool resume,
                            ResumePoint& point) {
    const std::string& dir = options.outDir;
    if (recordsOtherExperiment(dir, experimentRecord(options))) {
        return "--out " + dir + " holds a different experiment (see its experiment.txt); " +
               "give another folder, or the same values";
    }
    point = ResumePoint();
    point.done.assign(static_cast<std::size_t>(runs), false);
    if (!resume)
        return "";
    point = finishedRunsIn(dir, runs);
    bool tablesThere = exists(recordPathIn(dir));
    for (const std::string& table : point.tables)
        tablesThere = tablesThere && !table.empty();
    if (!tablesThere)
        return "--resume: " + dir + " holds no experiment to go on with";

    long long doneRuns = 0;
    for (long long run = 0; run < runs; ++run)
        doneRuns += point.done[static_cast<std::size_t>(run)] && options.shard.holds(run) ? 1 : 0;
    const long long toRun = options.shard.runsOf(runs);
    if (doneRuns == toRun && point.tables[static_cast<int>(Table::runs)] == dir + "/runs.csv")
        return "--resume: " + dir + " has nothing left to resume: all " + std::to_string(toRun) +
               " runs are done";
    return "";
}
