#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "plan/DesignPoints.h"
#include "plan/ExperimentConfig.h"

// A design's points as a plan runs them: point p is setting p, and takes value p of every
// axis the design varies.
struct PlanDesign {
    DesignConfig config;
    std::vector<DesignPoint> points;
    std::vector<std::size_t> axes;  // the plan's axis of each varied parameter, as in config.vary
};

// The runs of an experiment: every setting of the axes (the first axis varying slowest, the
// last fastest), or every point of a design, each with the seeds S … S+repetitions-1 (moved
// by the point's seed offset for a design), numbered 0, 1, … with the seeds inside the
// settings.
class RunPlan {
public:
    // The axes' parameters are entries of parameters.
    RunPlan(std::vector<GridAxis> axes, long long repetitions,
            const GridParameters& parameters = standardGridParameters());
    // A design's plan: the axes it varies hold a value per point, the others one value.
    RunPlan(std::vector<GridAxis> axes, long long repetitions, const GridParameters& parameters,
            std::shared_ptr<const PlanDesign> design);

    long long settings() const { return settings_; }
    long long runs() const { return settings_ * repetitions_; }
    long long repetitions() const { return repetitions_; }
    const std::vector<GridAxis>& axes() const { return axes_; }
    // The design whose points are the settings; null for a grid.
    const PlanDesign* design() const { return design_.get(); }
    // The parameters that the tables have columns for, in their order: the standard ones and
    // any other the grid names.
    const std::vector<const GridParameter*>& columns() const { return columns_; }

    long long settingOf(long long run) const { return run / repetitions_; }
    // Which value of each axis a setting takes.
    std::vector<std::size_t> valuesOf(long long setting) const;
    // The run's config: base with the setting's values and the seed base.seed + repetition,
    // plus a design point's seed offset.
    RunConfig configOf(long long run, const RunConfig& base) const;

private:
    std::vector<GridAxis> axes_;
    std::vector<const GridParameter*> columns_;
    long long repetitions_;
    long long settings_;
    std::shared_ptr<const PlanDesign> design_;
};

// A setting's values as a person reads them: "dt 0.05, humans 35".
std::string describeSetting(const RunPlan& plan, long long setting);

// The plan of the experiment's runs.
RunPlan runPlanOf(const ExperimentConfig& experiment);
