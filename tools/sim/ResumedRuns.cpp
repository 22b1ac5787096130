#include "tools/sim/ResumedRuns.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "agents/ModelParamCheck.h"
#include "agents/ModelParamTable.h"
#include "run/StepPlan.h"
#include "state/RunState.h"
#include "state/StateFile.h"
#include "tools/sim/OutputPaths.h"

namespace {

// The state at path, checked: valid, of the config's seed unless anySeed, not beyond its
// --seconds. Null, with problem set, when it cannot go on.
std::unique_ptr<SimulationRun> resumedRun(const std::string& path, const RunConfig& config,
                                          bool anySeed, std::string& problem) {
    const std::uint32_t seed = config.seed;
    std::vector<unsigned char> bytes;
    problem = loadStateFile(path, bytes).text();
    std::unique_ptr<SimulationRun> run;
    if (problem.empty())
        problem = runFromState(bytes, config, run).text();
    if (run == nullptr) {
        problem = "--resume " + path + ": " + problem;
    } else if (!anySeed && run->config().seed != seed) {
        problem = "--resume " + path + " holds the run of seed " +
                  std::to_string(run->config().seed) + ", not " + std::to_string(seed);
        run = nullptr;
    } else if (config.seconds / run->config().dt > maxSteps) {
        // As the command line refuses the same --seconds at the same --dt.
        char step[40];
        std::snprintf(step, sizeof step, "%g", run->config().dt);
        problem = "--resume " + path + ": --seconds at the state's step of " + step +
                  " s takes too many steps (more than 1e15)";
        run = nullptr;
    } else if (planSteps(config.seconds, run->config().dt, config.every).steps < run->steps()) {
        char line[160];
        std::snprintf(line, sizeof line, " is at %.3f s, beyond --seconds %g", run->time(),
                      config.seconds);
        problem = "--resume " + path + line;
        run = nullptr;
    }
    return run;
}

// A run resumed with model parameters given (--set, --params) goes on with those in place of
// its state's: a fork of the saved run. The parameters not given stay the state's.
std::string forkParams(const Options& options, const RunConfig& config, SimulationRun& run) {
    ModelParams params = run.config().params;
    for (const GridAxis& axis : options.experiment.grid()) {
        if (const ModelParamInfo* info = findModelParam(axis.parameter->name))
            info->set(params, info->get(config.params));
    }
    const Problem problem = modelParamProblem(params);
    if (problem)
        return "--resume " + resumePathFor(options, config.seed) +
               " with the parameters given: " + problem.text();
    run.setParams(params);
    return "";
}

// The experiment's values that a state decides (--dt and the others cannot be given with
// --resume) are the state's, so that the tables and the record say what the runs are. So is
// every model parameter the state holds away from its default and no --set gives: a fork of a
// run made with human.strength 30 says so in every table, record and picture, as if --set had
// given it, rather than leave a reader to assume the default.
std::string takeStatesValues(const RunConfig& state, ExperimentConfig& experiment) {
    experiment.base.maxAgents = state.maxAgents;
    std::vector<GridAxis> grid = experiment.grid();
    for (GridAxis& axis : grid) {
        if (axis.parameter->setWithSet)
            continue;
        const std::string text = axis.parameter->column(state);
        axis.values = {{text, std::strtod(text.c_str(), nullptr)}};
    }
    const RunConfig defaults;
    for (const GridParameter& parameter : experiment.parameters->all()) {
        const bool given = std::any_of(grid.begin(), grid.end(), [&](const GridAxis& axis) {
            return axis.parameter == &parameter;
        });
        if (given || !parameter.setWithSet || parameter.column(state) == parameter.column(defaults))
            continue;
        GridAxis axis;
        if (const Problem problem = readGridAxis(parameter, parameter.column(state), 1, axis,
                                                 "the state's " + parameter.name))
            return problem.text();
        grid.push_back(std::move(axis));
    }
    experiment.setGrid(std::move(grid));
    return "";
}

// The first value that a state decides and that differs between two states, as "NAME V,
// not W"; empty when they agree. Those given (given) are the same in every fork.
std::string differingValue(const GridParameters& parameters,
                           const std::vector<const GridParameter*>& given, const RunConfig& first,
                           const RunConfig& other) {
    for (const GridParameter& parameter : parameters.all()) {
        if (std::find(given.begin(), given.end(), &parameter) != given.end())
            continue;
        if (parameter.column(other) != parameter.column(first))
            return "another " + parameter.name + " (" + parameter.column(other) + ", not " +
                   parameter.column(first) + ")";
    }
    if (other.maxAgents != first.maxAgents)
        return "another agent limit (" + std::to_string(other.maxAgents) + ", not " +
               std::to_string(first.maxAgents) + ")";
    return "";
}

}  // namespace

std::unique_ptr<SimulationRun> startRun(const Options& options, const RunConfig& config,
                                        std::string& problem) {
    if (options.resumePattern.empty())
        return std::make_unique<SimulationRun>(config);
    std::unique_ptr<SimulationRun> run =
        resumedRun(resumePathFor(options, config.seed), config, false, problem);
    if (run != nullptr)
        problem = forkParams(options, config, *run);
    return problem.empty() ? std::move(run) : nullptr;
}

std::string checkResumedStates(Options& options) {
    std::string problem;
    // A single run without --seed goes on with the seed of its file.
    if (options.experiment.runs == 1 && options.seedFromClock) {
        const std::unique_ptr<SimulationRun> run =
            resumedRun(options.resumePattern, options.experiment.base, true, problem);
        if (run == nullptr)
            return problem;
        options.experiment.setSeed(run->config().seed);
    }
    std::vector<const GridParameter*> given;
    for (const GridAxis& axis : options.experiment.grid()) {
        if (axis.parameter->setWithSet)
            given.push_back(axis.parameter);
    }
    RunConfig first;
    for (long long i = 0; i < options.experiment.runs; ++i) {
        RunConfig config = options.experiment.base;
        config.seed = static_cast<std::uint32_t>(options.experiment.base.seed + i);
        const std::string path = resumePathFor(options, config.seed);
        const std::unique_ptr<SimulationRun> run = resumedRun(path, config, false, problem);
        if (run == nullptr)
            return problem;
        if (i == 0)
            first = run->config();
        else
            problem = differingValue(*options.experiment.parameters, given, first, run->config());
        if (!problem.empty())
            return "--resume " + path + " holds " + problem + " than " +
                   resumePathFor(options, first.seed) +
                   ": the runs of one experiment go on with one value of each parameter";
        problem = forkParams(options, config, *run);
        if (!problem.empty())
            return problem;
    }
    problem = takeStatesValues(first, options.experiment);
    return problem.empty() ? "" : "--resume " + resumePathFor(options, first.seed) + ": " + problem;
}
