#include "experiment/RunPlan.h"

#include <cstdint>
#include <utility>

RunPlan::RunPlan(std::vector<GridAxis> axes, long long repetitions,
                 const GridParameters& parameters)
    : axes_(std::move(axes)), repetitions_(repetitions), settings_(1) {
    for (const GridAxis& axis : axes_)
        settings_ *= static_cast<long long>(axis.values.size());
    for (const GridParameter& parameter : parameters.all()) {
        bool varied = false;
        for (const GridAxis& axis : axes_)
            varied = varied || axis.parameter == &parameter;
        if (varied || parameter.alwaysInTables)
            columns_.push_back(&parameter);
    }
}

std::vector<std::size_t> RunPlan::valuesOf(long long setting) const {
    std::vector<std::size_t> chosen(axes_.size());
    for (std::size_t a = axes_.size(); a-- > 0;) {
        const auto size = static_cast<long long>(axes_[a].values.size());
        chosen[a] = static_cast<std::size_t>(setting % size);
        setting /= size;
    }
    return chosen;
}

RunConfig RunPlan::configOf(long long run, const RunConfig& base) const {
    RunConfig config = base;
    config.seed = static_cast<std::uint32_t>(base.seed + run % repetitions_);
    const std::vector<std::size_t> chosen = valuesOf(settingOf(run));
    for (std::size_t a = 0; a < axes_.size(); ++a) {
        axes_[a].parameter->apply(config, axes_[a].values[chosen[a]].value);
    }
    return config;
}

std::string describeSetting(const RunPlan& plan, long long setting) {
    const std::vector<std::size_t> chosen = plan.valuesOf(setting);
    std::string text;
    for (std::size_t a = 0; a < plan.axes().size(); ++a) {
        text += (text.empty() ? "" : ", ") + std::string(plan.axes()[a].parameter->name) + " " +
                plan.axes()[a].values[chosen[a]].text;
    }
    return text;
}

RunPlan runPlanOf(const ExperimentConfig& experiment) {
    return RunPlan(experiment.grid, experiment.runs, *experiment.parameters);
}
