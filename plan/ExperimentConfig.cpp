#include "plan/ExperimentConfig.h"

#include <utility>

#include "plan/RunPlan.h"

void ExperimentConfig::setGrid(std::vector<GridAxis> axes) {
    grid_ = std::move(axes);
    takeFirstSetting();
}

void ExperimentConfig::setDesign(DesignConfig design) {
    design_ = std::move(design);
    takeFirstSetting();
}

void ExperimentConfig::setSeed(std::uint32_t seed) {
    base.seed = seed;
    if (design_.active())
        takeFirstSetting();
}

void ExperimentConfig::takeFirstSetting() {
    // An axis without values, refused before anything runs, has no first setting.
    const RunPlan plan = runPlanOf(*this);
    if (plan.settings() > 0)
        base = plan.configOf(0, base);
}
