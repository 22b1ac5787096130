#pragma once

#include <vector>

#include "analysis/Bootstrap.h"

// Morris's screening measures of one parameter from its elementary effects, one per
// trajectory: mu* (Campolongo et al. 2007), the mean of their absolute values; mu, their
// mean; sigma, their standard deviation (over n - 1).
struct MorrisIndex {
    Estimate muStar;
    Estimate mu;
    Estimate sigma;
};

// effects[parameter][trajectory]; a NaN is an effect that could not be had (a point without
// a value) and is left out. The trajectories are resampled whole for the intervals. A
// parameter with no effects gives NaN, with fewer than two a NaN sigma.
std::vector<MorrisIndex> morrisIndices(const std::vector<std::vector<double>>& effects,
                                       const BootstrapSettings& settings = {});
