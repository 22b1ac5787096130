#pragma once

#include <limits>
#include <string>
#include <vector>

#include "report/Sensitivity.h"

// Which part of a design --until-ci grows to narrow its widest interval: the base samples N
// (trajectories), or the runs a point R. The point means' variance is
// Var(E[Y|x]) + E[Var(Y|x)]/R; doubling R halves the second term, doubling N the sampling
// error over x, and both double the runs. An index of single runs or of the point means
// (S1, ST, ST_with_seed, Morris's) is an average over the design's points, which only more
// points narrow: N grows. An index of the expected outcome (S1_mean, ST_mean, noise_share)
// narrows either way: R grows when the replicate term is more than half the point means'
// variance, else N (docs/reference/sensitivity-methods.md gives the reasoning).

enum class GrownPart { samples, runs };

struct GrowthChoice {
    WidestIndex widest;
    GrownPart part = GrownPart::samples;
    // The widest index's output's replicate noise E[Var(Y|x)]/R as a share of its point
    // means' variance, from its noise share; NaN unless the widest is an index of the mean
    // and the output has a noise share.
    double replicateShare = std::numeric_limits<double>::quiet_NaN();
    // The replicate noise would have R grow, but 2R runs a point would not keep the points'
    // seeds (grownRunsLimit): N grows.
    bool runsAtLimit = false;
};

// S1_mean, ST_mean and noise_share: the indices of E[Y | parameters].
bool isIndexOfTheMean(const std::string& column);

// E[Var(Y|x)]/R over Var(E[Y|x]) + E[Var(Y|x)]/R, for noise share s = E[Var(Y|x)]/Var(Y):
// s / (R(1 - s) + s), s taken within [0, 1]; NaN for a NaN share.
double replicateShare(double noiseShare, long long runs);

// The choice for a design with R runs a point from its sensitivity rows and their estimates'
// names (estimateNames).
GrowthChoice growthChoice(const std::vector<SensitivityRow>& rows,
                          const std::vector<std::string>& names, long long runs);
