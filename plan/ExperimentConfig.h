#pragma once

#include <vector>

#include "plan/DesignConfig.h"
#include "plan/ExperimentLimits.h"
#include "plan/GridValues.h"
#include "plan/Shard.h"
#include "run/RunConfig.h"

// An experiment: the runs of every setting of the grid, each with the seeds S … S+runs-1,
// or the shard of them that this machine runs.
struct ExperimentConfig {
    RunConfig base;      // the first setting; base.seed is the first seed
    long long runs = 1;  // seeds of every setting
    // The grid's axes: the options given several values first, in the order given; base
    // holds the first setting.
    std::vector<GridAxis> grid;
    Shard shard;
    // The state file (a name with {seed} for several seeds) that every run goes on from, with
    // the model parameters the grid gives in place of the state's: forks of a saved run.
    // Empty: the runs start afresh.
    std::string from;
    // A design whose points are the settings in place of the grid's; the grid then gives
    // every parameter one value, and the design's parameters the values of its points.
    DesignConfig design;
    // The parameters the grid's axes are entries of; their order is the tables' columns'.
    const GridParameters* parameters = &standardGridParameters();
};
