#include "tools/sim/FolderResume.h"

#include <algorithm>

#include "experiment/ExperimentResume.h"
#include "plan/ExperimentRecord.h"
#include "plan/RunPlan.h"
#include "platform/Files.h"

std::string takeRecordedExperiment(Options& options) {
    std::string text;
    if (readRecordIn(options.outDir, text))
        return "";
    ExperimentConfig merged;
    const Problem problem = readExperimentRecord(text, *options.experiment.parameters, merged);
    if (problem)
        return "--resume: " + recordPathIn(options.outDir) + " cannot be read: " + problem.text();
    const ExperimentConfig& given = options.experiment;
    const auto was = [&](const std::string& name) { return options.given.count(name) != 0; };
    if (was("seconds"))
        merged.base.seconds = given.base.seconds;
    if (was("every"))
        merged.base.every = given.base.every;
    if (was("max-agents"))
        merged.base.maxAgents = given.base.maxAgents;
    if (was("runs"))
        merged.runs = given.runs;
    if (was("shard"))
        merged.shard = given.shard;
    std::vector<GridAxis> grid = merged.grid();
    for (const GridAxis& axis : given.grid()) {
        if (!was(axis.parameter->name))
            continue;
        const auto recorded = std::find_if(grid.begin(), grid.end(), [&](const GridAxis& other) {
            return other.parameter == axis.parameter;
        });
        if (recorded != grid.end())
            *recorded = axis;
        else
            grid.push_back(axis);
    }
    merged.setGrid(std::move(grid));
    if (was("design"))
        merged.setDesign(given.design());
    if (was("seed"))
        merged.setSeed(given.base.seed);
    options.experiment = merged;
    options.resumePattern = merged.from;
    options.seedFromClock = false;
    return "";
}

bool leftToRun(const ExperimentConfig& experiment, const ResumePoint& point) {
    for (long long run = 0; run < static_cast<long long>(point.done.size()); ++run) {
        if (!point.done[static_cast<std::size_t>(run)] && experiment.shard.holds(run))
            return true;
    }
    return false;
}

bool holdsUnfinishedExperiment(const Options& options, long long& finished, long long& runs) {
    const RunPlan plan = runPlanOf(options.experiment);
    const ResumePoint point = finishedRunsIn(options.outDir, plan, options.experiment);
    finished = 0;
    for (long long run = 0; run < plan.runs(); ++run) {
        if (point.done[static_cast<std::size_t>(run)] && options.experiment.shard.holds(run))
            ++finished;
    }
    runs = options.experiment.shard.runsOf(plan.runs());
    // After kill -9 even an experiment with every run finished has its tables to finish.
    const bool tablesWhole =
        point.tables[static_cast<int>(Table::runs)] == options.outDir + "/runs.csv";
    return finished > 0 && (finished < runs || !tablesWhole);
}

std::string shellCommand(const std::vector<std::string>& argv) {
    std::string command;
    for (const std::string& arg : argv) {
        const bool plain =
            !arg.empty() && arg.find_first_not_of(
                                "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                "0123456789_./:,=+@%-") == std::string::npos;
        std::string quoted = "'";
        for (char c : arg)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        quoted += "'";
        command += (command.empty() ? "" : " ") + (plain ? arg : quoted);
    }
    return command;
}
