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

// The three coefficients of a hypercube's table, from one resample each:
// - Pearson's r, the linear association;
// - Spearman's rho, Pearson's on the ranks (ties share their mean rank): any monotone
//   relation, whatever its shape;
// - the partial rank correlation coefficient, PRCC (Saltelli and Marivoet 1990; Marino et
//   al. 2008): Spearman's of the parameter with the output once both have had the other
//   parameters' ranks regressed out, -C^-1[i][y] / sqrt(C^-1[i][i] C^-1[y][y]) with C the
//   correlation matrix of the ranks of all parameters and the output. It is not misled by a
//   parameter that correlates with another in the design.
// The ranks are taken anew in each resample. NaN where a coefficient is undefined (a column
// without variance; for PRCC, ranks in a fixed linear relation).
struct CorrelationTable {
    std::vector<Estimate> pearson;
    std::vector<Estimate> spearman;
    std::vector<Estimate> partialRank;
};
CorrelationTable correlationTable(const std::vector<std::vector<double>>& x,
                                  const std::vector<double>& y,
                                  const BootstrapSettings& settings = {});

// Ranks 1 … n of the values, ties given the mean of the ranks they share.
std::vector<double> midranks(const std::vector<double>& values);

// The largest Spearman's |rho| between two columns of a design [column][point]: how far its
// columns are from independent. 0 with fewer than two columns.
double largestRankCorrelation(const std::vector<std::vector<double>>& columns);
