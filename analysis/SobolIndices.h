#pragma once

#include <vector>

#include "analysis/Bootstrap.h"

// The outputs of Saltelli's samples: for base sample j, f(A_j), f(B_j), and for each
// parameter i, f(AB_i,j): A_j with its i-th parameter taken from B_j.
struct SaltelliOutputs {
    std::vector<double> a;
    std::vector<double> b;
    std::vector<std::vector<double>> ab;  // [parameter][sample]
};

struct SobolIndex {
    Estimate first;  // S1
    Estimate total;  // ST
};

// First-order indices after Saltelli (2010), mean of f(B)(f(AB_i) - f(A)) over the variance,
// and total-order after Jansen (1999), half the mean of (f(A) - f(AB_i))^2 over the variance;
// the variance is that of the A and B outputs together, divided by their count. With their
// bootstrap intervals, the base samples resampled whole. An output without variance gives
// NaN.
std::vector<SobolIndex> sobolIndices(const SaltelliOutputs& outputs,
                                     const BootstrapSettings& settings = {});
