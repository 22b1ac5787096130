#include "tools/sim/GridOptions.h"

#include <algorithm>

#include "tools/sim/RunPlan.h"

std::string GridOptions::read(const CLI::App& app, Options& options) const {
    std::vector<const GridOption*> order;
    for (const CLI::Option* given : app.parse_order()) {
        for (const GridOption& option : options_) {
            if (option.cli == given &&
                std::find(order.begin(), order.end(), &option) == order.end())
                order.push_back(&option);
        }
    }
    for (const GridOption& option : options_) {
        if (std::find(order.begin(), order.end(), &option) == order.end())
            order.push_back(&option);
    }

    options.grid.clear();
    long long runs = options.runs;
    for (const GridOption* option : order) {
        GridAxis axis;
        axis.parameter = option->parameter;
        const std::string problem =
            parseGridValues("--" + std::string(gridParameterName(option->parameter)), option->text,
                            option->check, options.maxRuns, axis.values);
        if (!problem.empty())
            return problem;
        // Counted as it grows, so that the product never overflows.
        runs *= static_cast<long long>(axis.values.size());
        if (runs > options.maxRuns) {
            return "the experiment has more than " + std::to_string(options.maxRuns) +
                   " runs (settings times --runs), more than --max-runs " +
                   std::to_string(options.maxRuns) + " allows";
        }
        options.grid.push_back(std::move(axis));
    }
    options.run = runPlanOf(options).configOf(0, options.run);
    return "";
}
