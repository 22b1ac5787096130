#include "python/Arguments.h"

#include <cstdlib>
#include <limits>

#include "agents/ModelParamCheck.h"
#include "cli/Numbers.h"
#include "experiment/ExperimentRecord.h"
#include "experiment/GridValues.h"
#include "experiment/RunPlan.h"
#include "platform/MessageText.h"

namespace {

constexpr long long countMax = std::numeric_limits<long long>::max();

std::string unknown(const std::string& what, const std::string& name) {
    return "unknown " + what + " " + quotedValue(name) + " (dreadmoor.parameters() lists the model's)";
}

// A value given to one of the grid's parameters, as --NAME VALUE or --set NAME=VALUE.
std::string applyGridValue(const GridParameter& parameter, std::string text, RunConfig& config) {
    const std::string problem = parameter.check(optionOf(parameter), text);
    if (problem.empty())
        parameter.apply(config, std::strtod(text.c_str(), nullptr));
    return problem;
}

std::string readSeed(std::string text, RunConfig& config) {
    const std::string problem =
        checkWholeNumberText("--seed", 0, 4294967295LL, "from 0 to 4294967295", text);
    if (problem.empty())
        config.seed = static_cast<std::uint32_t>(std::strtoull(text.c_str(), nullptr, 10));
    return problem;
}

std::string readMaxAgents(std::string text, RunConfig& config) {
    const std::string problem = checkWholeNumberText("--max-agents", 1, countMax, "from 1", text);
    if (problem.empty())
        config.maxAgents = static_cast<std::size_t>(std::strtoull(text.c_str(), nullptr, 10));
    return problem;
}

std::string readTime(const std::string& option, bool zeroAllowed, std::string text,
                        double& value) {
    const std::string problem = checkSecondsText(option, zeroAllowed, nullptr, text);
    if (problem.empty())
        value = std::strtod(text.c_str(), nullptr);
    return problem;
}

std::string readCount(const std::string& option, long long max, const std::string& range,
                      std::string text, long long& value) {
    const std::string problem = checkWholeNumberText(option, 1, max, range, text);
    if (problem.empty())
        value = std::atoll(text.c_str());
    return problem;
}

}  // namespace

std::string readRunConfig(const std::vector<Argument>& options, const std::vector<Argument>& params,
                          RunConfig& config) {
    const GridParameters& parameters = standardGridParameters();
    for (const Argument& option : options) {
        std::string problem;
        const GridParameter* parameter = parameters.find(option.name);
        if (option.name == "seed")
            problem = readSeed(option.text, config);
        else if (option.name == "max-agents")
            problem = readMaxAgents(option.text, config);
        else if (parameter != nullptr && !parameter->setWithSet)
            problem = applyGridValue(*parameter, option.text, config);
        else
            problem = unknown("option", option.name);
        if (!problem.empty())
            return problem;
    }
    for (const Argument& param : params) {
        const GridParameter* parameter = parameters.find(param.name);
        if (parameter == nullptr || !parameter->setWithSet)
            return unknown("model parameter", param.name);
        const std::string problem = applyGridValue(*parameter, param.text, config);
        if (!problem.empty())
            return problem;
    }
    // The checks that span the values: the ladder's order, the starting population within
    // the agent limit.
    ExperimentConfig single;
    single.base = config;
    return checkExperiment(single);
}

std::string readModelParam(const std::string& name, std::string text, ModelParams& params) {
    const GridParameter* parameter = standardGridParameters().find(name);
    if (parameter == nullptr || !parameter->setWithSet)
        return unknown("model parameter", name);
    RunConfig changed;
    changed.params = params;
    std::string problem = applyGridValue(*parameter, std::move(text), changed);
    if (problem.empty())
        problem = modelParamProblem(changed.params);
    if (problem.empty())
        params = changed.params;
    return problem;
}

std::string readExperimentConfig(const std::vector<Argument>& options,
                                 const std::vector<Argument>& grid, ExperimentConfig& experiment) {
    experiment = ExperimentConfig();
    RunConfig& base = experiment.base;
    long long maxRuns = 100000;
    for (const Argument& option : options) {
        std::string problem;
        if (option.name == "seed")
            problem = readSeed(option.text, base);
        else if (option.name == "max-agents")
            problem = readMaxAgents(option.text, base);
        else if (option.name == "seconds")
            problem = readTime("--seconds", true, option.text, base.seconds);
        else if (option.name == "every")
            problem = readTime("--every", false, option.text, base.every);
        else if (option.name == "runs")
            problem = readCount("--runs", maxSeedsPerSetting, "from 1 to 100000", option.text,
                                experiment.runs);
        else if (option.name == "max-runs")
            problem = readCount("--max-runs", maxExperimentRuns, "from 1 to 10000000", option.text,
                                maxRuns);
        else
            problem = unknown("option", option.name);
        if (!problem.empty())
            return problem;
    }

    // The grid as the command line builds it: the parameters given, in their order, then the
    // ones every table shows, at their one value.
    const GridParameters& parameters = standardGridParameters();
    std::vector<std::pair<const GridParameter*, std::string>> axes;
    for (const Argument& given : grid) {
        const GridParameter* parameter = parameters.find(given.name);
        if (parameter == nullptr)
            return unknown("parameter", given.name);
        for (const auto& axis : axes) {
            if (axis.first == parameter)
                return optionOf(*parameter) + " is given twice";
        }
        axes.emplace_back(parameter, given.text);
    }
    for (const GridParameter& parameter : parameters.all()) {
        bool given = false;
        for (const auto& axis : axes)
            given = given || axis.first == &parameter;
        if (parameter.alwaysInTables && !given)
            axes.emplace_back(&parameter, parameter.fallback);
    }
    long long runs = experiment.runs;
    for (const auto& [parameter, text] : axes) {
        GridAxis axis;
        axis.parameter = parameter;
        const std::string option = optionOf(*parameter);
        const std::string problem = parseGridValues(
            option, text, [&](std::string& one) { return parameter->check(option, one); },
            maxRuns, axis.values);
        if (!problem.empty())
            return problem;
        // Counted as it grows, so that the product never overflows.
        runs *= static_cast<long long>(axis.values.size());
        if (runs > maxRuns) {
            return "the experiment has more than " + std::to_string(maxRuns) +
                   " runs (settings times --runs), more than --max-runs " +
                   std::to_string(maxRuns) + " allows";
        }
        experiment.grid.push_back(std::move(axis));
    }
    base = runPlanOf(experiment).configOf(0, base);
    return checkExperiment(experiment);
}
