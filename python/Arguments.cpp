#include "python/Arguments.h"

#include <cstdlib>
#include <utility>

#include "agents/ModelParamCheck.h"
#include "plan/ExperimentRecord.h"
#include "plan/ExperimentValues.h"
#include "plan/GridAssembly.h"
#include "plan/RunPlan.h"
#include "platform/MessageText.h"
#include "report/Sensitivity.h"

namespace {

std::string unknown(const std::string& what, const std::string& name) {
    return "unknown " + what + " " + quotedValue(name) + " (dreadmoor.parameters() lists the model's)";
}

// A value given to one of the grid's parameters, as --NAME VALUE or --set NAME=VALUE.
std::string applyGridValue(const GridParameter& parameter, std::string text, RunConfig& config) {
    const Problem problem = parameter.check(optionOf(parameter), text);
    if (!problem)
        parameter.apply(config, std::strtod(text.c_str(), nullptr));
    return problem.text();
}

// A design as the record writes it, line by line, with the command line's checks of a whole
// design: no grid axis of several values, and no more runs than max-runs.
std::string readDesign(const std::vector<Argument>& lines, long long maxRuns,
                       ExperimentConfig& experiment) {
    DesignConfig design;
    for (const Argument& line : lines) {
        Problem problem;
        if (!readDesignLine(line.name, line.text, standardGridParameters(), design, problem))
            problem = "unknown design option " + quotedValue(line.name);
        if (problem)
            return problem.text();
    }
    for (const std::string& name : design.outputs) {
        const Problem problem = checkOutput(name);
        if (problem)
            return problem.text();
    }
    Problem problem = checkDesign(design);
    if (problem)
        return problem.text();
    for (const GridAxis& axis : experiment.grid()) {
        if (axis.values.size() > 1)
            return "a design makes the settings from its vary ranges; " + axis.parameter->name +
                   " has " + std::to_string(axis.values.size()) + " values: give it one, or vary it";
    }
    const long long points = designPointCount(design);
    if (points > maxRuns / experiment.runs)
        return "the design has " + std::to_string(points) + " points times runs " +
               std::to_string(experiment.runs) + ", more runs than max_runs " +
               std::to_string(maxRuns) + " allows";
    experiment.setDesign(std::move(design));
    return "";
}

}  // namespace

std::string readRunConfig(const std::vector<Argument>& options, const std::vector<Argument>& params,
                          RunConfig& config) {
    const GridParameters& parameters = standardGridParameters();
    ExperimentConfig single;
    single.base = config;
    for (const Argument& option : options) {
        Problem problem;
        const GridParameter* parameter = parameters.find(option.name);
        if (parameter != nullptr && !parameter->setWithSet)
            problem = applyGridValue(*parameter, option.text, single.base);
        else if (!readExperimentValue(option.name, option.text, single, problem))
            problem = unknown("option", option.name);
        if (problem)
            return problem.text();
    }
    for (const Argument& param : params) {
        const GridParameter* parameter = parameters.find(param.name);
        if (parameter == nullptr || !parameter->setWithSet)
            return unknown("model parameter", param.name);
        const std::string problem = applyGridValue(*parameter, param.text, single.base);
        if (!problem.empty())
            return problem;
    }
    config = single.base;
    // The checks that span the values: the ladder's order, the starting population within
    // the agent limit.
    return checkExperiment(single).text();
}

std::string readModelParam(const std::string& name, std::string text, ModelParams& params) {
    const GridParameter* parameter = standardGridParameters().find(name);
    if (parameter == nullptr || !parameter->setWithSet)
        return unknown("model parameter", name);
    RunConfig changed;
    changed.params = params;
    Problem problem = applyGridValue(*parameter, std::move(text), changed);
    if (!problem)
        problem = modelParamProblem(changed.params);
    if (!problem)
        params = changed.params;
    return problem.text();
}

std::string readExperimentConfig(const std::vector<Argument>& options,
                                 const std::vector<Argument>& grid,
                                 const std::vector<Argument>& design,
                                 ExperimentConfig& experiment) {
    experiment = ExperimentConfig();
    long long maxRuns = defaultMaxRuns;
    for (const Argument& option : options) {
        Problem problem;
        if (option.name == "max-runs") {
            std::string text = option.text;
            problem = checkMaxRunsText(text);
            maxRuns = std::atoll(text.c_str());
        } else if (!readExperimentValue(option.name, option.text, experiment, problem)) {
            problem = unknown("option", option.name);
        }
        if (problem)
            return problem.text();
    }
    const GridParameters& parameters = standardGridParameters();
    std::vector<GivenValues> given;
    for (const Argument& values : grid) {
        const GridParameter* parameter = parameters.find(values.name);
        if (parameter == nullptr)
            return unknown("parameter", values.name);
        given.push_back({parameter, values.text, ""});
    }
    Problem problem = assembleGrid(parameters, given, maxRuns, experiment);
    if (!problem && !design.empty())
        problem = readDesign(design, maxRuns, experiment);
    return problem ? problem.text() : checkExperiment(experiment).text();
}
