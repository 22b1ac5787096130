#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// An estimate with its bootstrap interval. NaN where the data give no value (no variance,
// too few samples).
struct Estimate {
    double value = 0.0;
    double low = 0.0;
    double high = 0.0;
};

// How intervals are drawn: percentile intervals of this many resamples of the samples
// (with replacement), from a fixed seed so that the same data give the same bytes.
struct BootstrapSettings {
    int resamples = 1000;
    std::uint64_t seed = 20260101;
    double level = 0.95;
};

// Estimates several statistics of samples 0 … count-1 at once: statistic(indices) returns
// one value per statistic for the samples those indices pick (repeats allowed). The values
// come from all samples in order, the intervals from the resamples' percentiles: the
// q-quantile of the resampled values interpolated between their order statistics at
// q(B - 1), B the values there are (Hyndman and Fan's definition 7). A statistic that a
// resample leaves undefined (NaN) is left out of that statistic's percentiles.
std::vector<Estimate> bootstrap(
    std::size_t count, std::size_t statistics,
    const std::function<std::vector<double>(const std::vector<std::size_t>& indices)>& statistic,
    const BootstrapSettings& settings);

// One resample of samples that each hold several replicates (runs of one point with
// different seeds): the samples picked, repeats allowed, and how often each replicate was
// picked (every weight 1 when the replicates are not resampled).
struct Resample {
    std::vector<std::size_t> samples;
    std::vector<double> replicateWeights;
};

// As bootstrap, for samples with replicates. When the replicates are crossed with the
// samples (replicate r of every sample ran the same seed: common random numbers) the seeds
// are a second random factor, and each resample also draws the replicates with replacement
// (Owen's pigeonhole bootstrap, 2007), the same draw for every sample; otherwise each
// sample's replicates stay with it. The draws of a resample come from the same stream as
// bootstrap's: its samples first, then its replicates.
std::vector<Estimate> bootstrapReplicated(
    std::size_t samples, std::size_t replicates, bool crossed, std::size_t statistics,
    const std::function<std::vector<double>(const Resample& resample)>& statistic,
    const BootstrapSettings& settings);
