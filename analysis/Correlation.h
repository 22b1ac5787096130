#pragma once

#include <vector>

#include "analysis/Bootstrap.h"

// Pearson's correlation of an output with each parameter over the same points: a first look
// at which parameter moves the output, for designs that are not built for indices (a Latin
// hypercube). x[parameter][point], y[point]; the points resampled whole for the intervals.
// A parameter or an output without variance gives NaN.
std::vector<Estimate> correlations(const std::vector<std::vector<double>>& x,
                                   const std::vector<double>& y,
                                   const BootstrapSettings& settings = {});
