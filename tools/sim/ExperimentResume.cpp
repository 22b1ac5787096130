#include "tools/sim/ExperimentResume.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/sim/ExperimentTables.h"

namespace {

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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
            record += (i == 0 ? " " : ",") + exactNumber(axis.values[i].value);
        record += "\n";
    }
    return record;
}

std::string findResumePoint(const Options& options, long long runs, bool resume,
                            ResumePoint& point) {
    const std::string& dir = options.outDir;
    const std::string recordPath = dir + "/experiment.txt";
    const bool recorded = exists(recordPath);
    if (recorded && contentOf(recordPath) != experimentRecord(options)) {
        return "--out " + dir + " holds a different experiment (see its experiment.txt); " +
               "give another folder, or the same values";
    }
    point = ResumePoint();
    point.done.assign(static_cast<std::size_t>(runs), false);
    if (!resume)
        return "";
    point.runsTable = tableIn(dir, "runs.csv");
    point.seriesTable = tableIn(dir, "series.csv");
    if (!recorded || point.runsTable.empty() || point.seriesTable.empty())
        return "--resume: " + dir + " holds no experiment to go on with";

    std::ifstream in(point.runsTable, std::ios::binary);
    std::string line;
    std::getline(in, line);  // the header
    long long doneRuns = 0;
    // A line cut by a kill has no newline: getline then meets the end of the file.
    while (std::getline(in, line) && !in.eof()) {
        const long long run = std::strtoll(line.c_str(), nullptr, 10);
        if (run >= 0 && run < runs && line.find(",interrupted,") == std::string::npos) {
            doneRuns += point.done[static_cast<std::size_t>(run)] ? 0 : 1;
            point.done[static_cast<std::size_t>(run)] = true;
        }
    }
    if (doneRuns == runs && point.runsTable == dir + "/runs.csv")
        return "--resume: " + dir + " has nothing left to resume: all " + std::to_string(runs) +
               " runs are done";
    return "";
}
