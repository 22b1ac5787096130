#pragma once

#include <vector>

// Statistics of a weighted sample, the particles of a generation: values x_i with weights
// w_i >= 0 that need not sum to 1 (each is divided by their sum W).

// Kish's effective sample size, W^2 / sum w_i^2: how many equally weighted draws the sample
// is worth. 0 for an empty sample.
double effectiveSampleSize(const std::vector<double>& weights);

// sum w_i x_i / W.
double weightedMean(const std::vector<double>& values, const std::vector<double>& weights);
// The square root of sum w_i (x_i - mean)^2 / W: the importance-sampling estimate of the
// standard deviation, without a small-sample correction.
double weightedSd(const std::vector<double>& values, const std::vector<double>& weights);

// The q-quantile of the weighted sample: the values sorted, value i sits at the middle of
// its share of the weights, p_i = (w_1 + ... + w_{i-1} + w_i / 2) / W, and the quantile is
// interpolated linearly between those points, the smallest value below p_1 and the largest
// above p_n. With equal weights this is Hazen's definition (Hyndman and Fan's type 5).
// Values of weight 0 take no part. NaN for a sample without weight.
double weightedQuantile(const std::vector<double>& values, const std::vector<double>& weights,
                        double q);

// The weighted covariance matrix of points of one dimension each (row-major, dimension^2),
// sum w_i (x_i - m)(x_i - m)^T / W about the weighted mean m.
std::vector<double> weightedCovariance(const std::vector<std::vector<double>>& points,
                                       const std::vector<double>& weights);
