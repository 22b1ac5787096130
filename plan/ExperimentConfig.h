#pragma once

#include <cstdint>
#include <vector>

#include "plan/DesignConfig.h"
#include "plan/ExperimentLimits.h"
#include "plan/GridValues.h"
#include "plan/Shard.h"
#include "run/RunConfig.h"

// An experiment: the runs of every setting of the grid, each with the seeds S … S+runs-1,
// or the shard of them that this machine runs.
class ExperimentConfig {
public:
    // The first setting: its seed, seconds, every and agent limit are the experiment's own,
    // its grid and design parameters the first setting's values, which the setters below keep
    // so. base.seed is the first seed; a design drawn from it changes with setSeed.
    RunConfig base;
    long long runs = 1;  // seeds of every setting
    Shard shard;
    // The state file (a name with {seed} for several seeds) that every run goes on from, with
    // the model parameters the grid gives in place of the state's: forks of a saved run.
    // Empty: the runs start afresh.
    std::string from;
    // The parameters the grid's axes are entries of; their order is the tables' columns'.
    const GridParameters* parameters = &standardGridParameters();

    // The grid's axes: the options given several values first, in the order given.
    const std::vector<GridAxis>& grid() const { return grid_; }
    void setGrid(std::vector<GridAxis> axes);
    // A design whose points are the settings in place of the grid's; the grid then gives
    // every parameter one value, and the design's parameters the values of its points. Set
    // only once checkDesign has passed it.
    const DesignConfig& design() const { return design_; }
    void setDesign(DesignConfig design);
    // The first seed, which Latin hypercube and Morris designs draw their points from.
    void setSeed(std::uint32_t seed);

private:
    void takeFirstSetting();

    std::vector<GridAxis> grid_;
    DesignConfig design_;
};
