#include "plan/RunPlan.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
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

RunPlan::RunPlan(std::vector<GridAxis> axes, long long repetitions,
                 const GridParameters& parameters, std::shared_ptr<const PlanDesign> design)
    : RunPlan(std::move(axes), repetitions, parameters) {
    design_ = std::move(design);
    settings_ = static_cast<long long>(design_->points.size());
}

std::vector<std::size_t> RunPlan::valuesOf(long long setting) const {
    std::vector<std::size_t> chosen(axes_.size());
    if (design_) {
        for (std::size_t a = 0; a < axes_.size(); ++a)
            chosen[a] = axes_[a].values.size() == 1 ? 0 : static_cast<std::size_t>(setting);
        return chosen;
    }
    for (std::size_t a = axes_.size(); a-- > 0;) {
        const auto size = static_cast<long long>(axes_[a].values.size());
        chosen[a] = static_cast<std::size_t>(setting % size);
        setting /= size;
    }
    return chosen;
}

RunConfig RunPlan::configOf(long long run, const RunConfig& base) const {
    RunConfig config = base;
    const long long setting = settingOf(run);
    const std::uint64_t offset =
        design_ ? design_->points[static_cast<std::size_t>(setting)].seedOffset : 0;
    config.seed = static_cast<std::uint32_t>(base.seed + offset +
                                             static_cast<std::uint64_t>(run % repetitions_));
    const std::vector<std::size_t> chosen = valuesOf(setting);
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

namespace {

// A design's points and the values its parameters take at them.
struct DesignColumns {
    std::shared_ptr<const PlanDesign> design;
    std::vector<std::vector<GridValue>> values;  // per varied parameter, per point
};

// The last design made: a command makes its plan several times over while it is checked and
// run, and the values of a design of 100,000 points take a second to write out.
std::shared_ptr<const DesignColumns> designColumnsOf(const ExperimentConfig& experiment) {
    static std::mutex guard;
    static std::string lastKey;
    static std::shared_ptr<const DesignColumns> last;
    const std::string key = designRecord(experiment.design()) +
                            std::to_string(experiment.base.seed) + " " +
                            std::to_string(experiment.runs);
    const std::lock_guard<std::mutex> lock(guard);
    if (last && key == lastKey)
        return last;
    auto design = std::make_shared<PlanDesign>();
    design->config = experiment.design();
    design->points = designPoints(experiment.design(), experiment.base.seed, experiment.runs);
    auto columns = std::make_shared<DesignColumns>();
    for (std::size_t i = 0; i < experiment.design().vary.size(); ++i) {
        std::vector<GridValue> values;
        for (const DesignPoint& point : design->points)
            values.push_back(designValue(experiment.design().vary[i], point.unit[i]));
        columns->values.push_back(std::move(values));
    }
    columns->design = design;
    lastKey = key;
    last = columns;
    return columns;
}

}  // namespace

RunPlan runPlanOf(const ExperimentConfig& experiment) {
    if (!experiment.design().active())
        return RunPlan(experiment.grid(), experiment.runs, *experiment.parameters);
    const std::shared_ptr<const DesignColumns> columns = designColumnsOf(experiment);
    auto design = std::make_shared<PlanDesign>(*columns->design);
    std::vector<GridAxis> axes = experiment.grid();
    for (std::size_t i = 0; i < experiment.design().vary.size(); ++i) {
        const DesignRange& range = experiment.design().vary[i];
        auto axis = std::find_if(axes.begin(), axes.end(), [&](const GridAxis& one) {
            return one.parameter == range.parameter;
        });
        if (axis == axes.end())
            axis = axes.insert(axes.end(), GridAxis{range.parameter, {}});
        axis->values = columns->values[i];
        design->axes.push_back(static_cast<std::size_t>(axis - axes.begin()));
    }
    return RunPlan(std::move(axes), experiment.runs, *experiment.parameters, std::move(design));
}
