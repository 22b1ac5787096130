#include "plan/ExperimentRecord.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "agents/ModelParamCheck.h"
#include "cli/Numbers.h"
#include "plan/ExperimentValues.h"
#include "plan/RunPlan.h"
#include "platform/Files.h"
#include "run/StepPlan.h"

namespace {

constexpr const char* firstLine = "dreadmoor-sim experiment";

// One setting's own checks; the first problem, or an empty string.
std::string checkSetting(const RunConfig& run) {
    const Problem params = modelParamProblem(run.params);
    if (params)
        return params.text();
    if (run.seconds / run.dt > maxSteps)
        return "--seconds at that --dt takes too many steps (more than 1e15)";
    const long long starting =
        static_cast<long long>(run.population.humans) + run.population.zombies;
    if (starting > static_cast<long long>(run.maxAgents)) {
        return "--max-agents " + std::to_string(run.maxAgents) +
               " is less than the starting population of " + std::to_string(starting);
    }
    return "";
}

// Reads one of the record's lines that is not a grid parameter's.
Problem readValue(const std::string& key, const std::string& value, ExperimentConfig& experiment) {
    Problem problem;
    if (readExperimentValue(key, value, experiment, problem))
        return problem;
    if (key == "from") {
        experiment.from = value;
    } else if (key == "shard") {
        problem = readShard(value, experiment.shard);
    } else {
        problem = "unknown line " + key;
    }
    return problem;
}

}  // namespace

std::string experimentRecord(const ExperimentConfig& experiment) {
    char line[160];
    std::snprintf(line, sizeof line, "seed %u\nseconds %.17g\nevery %.17g\nruns %lld\n",
                  static_cast<unsigned>(experiment.base.seed), experiment.base.seconds,
                  experiment.base.every, experiment.runs);
    std::string record = std::string(firstLine) + "\n" + line + "max-agents " +
                         std::to_string(experiment.base.maxAgents) + "\n";
    if (!experiment.from.empty())
        record += "from " + experiment.from + "\n";
    for (const GridAxis& axis : experiment.grid()) {
        record += axis.parameter->name;
        for (std::size_t i = 0; i < axis.values.size(); ++i)
            record += (i == 0 ? " " : ",") + axis.values[i].text;
        record += "\n";
    }
    record += designRecord(experiment.design());
    if (!experiment.shard.whole())
        record += "shard " + shardName(experiment.shard) + "\n";
    return record;
}

std::string recordPathIn(const std::string& dir) {
    return dir + "/experiment.txt";
}

Problem readRecordIn(const std::string& dir, std::string& text) {
    // A grid of ten million values, each written out, is the largest a record gets.
    constexpr std::size_t largestRecord = std::size_t{512} << 20;
    return readRegularFile(recordPathIn(dir), largestRecord, text).text();
}

bool recordsOtherExperiment(const std::string& dir, const std::string& record) {
    struct stat info {};
    if (::lstat(recordPathIn(dir).c_str(), &info) != 0)
        return false;
    // Something there that is not a record this program could read is another's.
    std::string recorded;
    return readRecordIn(dir, recorded) || recorded != record;
}

Problem readExperimentRecord(const std::string& text, const GridParameters& parameters,
                             ExperimentConfig& experiment) {
    experiment = ExperimentConfig();
    experiment.parameters = &parameters;
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != firstLine)
        return "it does not start with the line '" + std::string(firstLine) + "'";
    std::vector<GridAxis> grid;
    DesignConfig design;
    while (std::getline(lines, line)) {
        const std::string::size_type space = line.find(' ');
        if (space == std::string::npos || space == 0)
            return "a line is not a name and a value";
        const std::string key = line.substr(0, space);
        const std::string value = line.substr(space + 1);
        const GridParameter* parameter = parameters.find(key);
        Problem problem;
        if (readDesignLine(key, value, parameters, design, problem)) {
            if (problem)
                return problem;
            continue;
        }
        if (parameter == nullptr) {
            problem = readValue(key, value, experiment);
            if (problem)
                return problem;
            continue;
        }
        GridAxis axis;
        problem = readGridAxis(*parameter, value, maxExperimentRuns, axis);
        if (problem)
            return problem;
        grid.push_back(std::move(axis));
    }
    for (const GridParameter& parameter : parameters.all()) {
        bool given = false;
        for (const GridAxis& axis : grid)
            given = given || axis.parameter == &parameter;
        if (parameter.alwaysInTables && !given)
            return "it gives no " + std::string(parameter.name);
    }
    Problem problem = checkDesign(design);
    if (problem)
        return problem;
    experiment.setGrid(std::move(grid));
    experiment.setDesign(std::move(design));
    problem = checkExperiment(experiment);
    if (problem)
        return problem;
    // What passes every check but is not written as this version writes it (a line twice,
    // lines out of order) is not a record of this version either.
    return experimentRecord(experiment) == text ? ""
                                                : "it is not written as this version writes it";
}

Problem checkExperiment(const ExperimentConfig& experiment) {
    const RunPlan plan = runPlanOf(experiment);
    for (long long setting = 0; setting < plan.settings(); ++setting) {
        const std::string problem =
            checkSetting(plan.configOf(setting * plan.repetitions(), experiment.base));
        if (!problem.empty())
            return plan.settings() == 1 ? problem
                                        : problem + " (" + describeSetting(plan, setting) + ")";
    }
    const RunConfig& base = experiment.base;
    const std::uint64_t offset = plan.design() ? largestSeedOffset(plan.design()->points) : 0;
    if (base.seed + offset + static_cast<std::uint64_t>(experiment.runs - 1) > largestSeed) {
        if (offset > 0)
            return "--seed " + std::to_string(base.seed) + " with this design's seeds passes seed " +
                   std::to_string(largestSeed) + ": give a smaller --seed";
        return "--seed " + std::to_string(base.seed) + " with --runs " +
               std::to_string(experiment.runs) + " passes seed " + std::to_string(largestSeed);
    }
    return "";
}
