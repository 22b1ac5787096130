#include "tools/sim/RunPlan.h"

#include <cstdint>
#include <utility>

RunPlan::RunPlan(std::vector<GridAxis> axes, long long repetitions)
    : axes_(std::move(axes)), repetitions_(repetitions), settings_(1) {
    for (const GridAxis& axis : axes_)
        settings_ *= static_cast<long long>(axis.values.size());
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
        const double value = axes_[a].values[chosen[a]].value;
        switch (axes_[a].parameter) {
            case GridParameter::dt:
                config.dt = value;
                break;
            case GridParameter::humans:
                config.population.humans = static_cast<int>(value);
                break;
            case GridParameter::zombies:
                config.population.zombies = static_cast<int>(value);
                break;
            case GridParameter::width:
                config.width = static_cast<int>(value);
                break;
            case GridParameter::height:
                config.height = static_cast<int>(value);
                break;
        }
    }
    return config;
}

std::string describeSetting(const RunPlan& plan, long long setting) {
    const std::vector<std::size_t> chosen = plan.valuesOf(setting);
    std::string text;
    for (std::size_t a = 0; a < plan.axes().size(); ++a) {
        text += (text.empty() ? "" : ", ") +
                std::string(gridParameterName(plan.axes()[a].parameter)) + " " +
                plan.axes()[a].values[chosen[a]].text;
    }
    return text;
}

RunPlan runPlanOf(const Options& options) {
    return RunPlan(options.grid, options.runs);
}
