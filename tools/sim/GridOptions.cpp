#include "tools/sim/GridOptions.h"

#include <algorithm>

#include "experiment/RunPlan.h"

GridOptions::GridOptions(CLI::App& app, const GridParameters& parameters)
    : parameters_(parameters) {
    for (const GridParameter& parameter : parameters.all()) {
        if (parameter.setWithSet)
            continue;
        options_.push_back({&parameter, parameter.fallback, nullptr});
        Option& option = options_.back();
        option.cli = app.add_option("--" + parameter.name, option.text, parameter.help)
                         ->type_name(parameter.valueName)
                         ->default_str(parameter.fallback);
    }
}

std::string GridOptions::read(const CLI::App& app, long long maxRuns,
                              ExperimentConfig& experiment) const {
    std::vector<const Option*> order;
    for (const CLI::Option* given : app.parse_order()) {
        for (const Option& option : options_) {
            if (option.cli == given && std::find(order.begin(), order.end(), &option) == order.end())
                order.push_back(&option);
        }
    }
    for (const Option& option : options_) {
        if (option.parameter->alwaysInTables &&
            std::find(order.begin(), order.end(), &option) == order.end())
            order.push_back(&option);
    }

    experiment.grid.clear();
    experiment.parameters = &parameters_;
    long long runs = experiment.runs;
    for (const Option* option : order) {
        GridAxis axis;
        axis.parameter = option->parameter;
        const std::string name = optionOf(*option->parameter);
        const std::string problem = parseGridValues(
            name, option->text,
            [&](std::string& text) { return option->parameter->check(name, text); }, maxRuns,
            axis.values);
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
    experiment.base = runPlanOf(experiment).configOf(0, experiment.base);
    return "";
}
