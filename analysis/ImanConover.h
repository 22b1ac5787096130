#pragma once

#include <vector>

#include "analysis/SeededStream.h"

// Iman and Conover's (1982) reordering of a design's columns [column][point] towards
// independent ranks: each column keeps its values (a hypercube's strata stay whole) and
// takes the order of a column of scores whose correlations were removed. The scores are van
// der Waerden's, Phi^-1(i / (n + 1)), each column in its own random order from stream; with
// T their correlation matrix, T = Q Q^T, the rows of the scores times Q^-T have correlation
// exactly the identity, and each column of the design is rearranged to their ranks. The
// ranks so made still correlate a little; further passes decorrelate the design's own
// ranks, centred, the same way (their T is Spearman's matrix of the design), while a pass
// lowers the largest rank correlation between two columns, at most eight passes in all.
// For 64 points in 7 columns the largest |rho| falls from 0.26 with columns paired at
// random to 0.073 after the first pass and 0.016 after the rest (means of 20 designs). The
// columns unchanged when there are fewer than two, or fewer points than columns plus two.
std::vector<std::vector<double>> reducedRankCorrelation(
    const std::vector<std::vector<double>>& columns, SeededStream& stream);
