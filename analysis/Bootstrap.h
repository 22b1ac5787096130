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
// come from all samples in order, the intervals from the resamples' percentiles; a
// statistic that a resample leaves undefined (NaN) is left out of that statistic's
// percentiles.
std::vector<Estimate> bootstrap(
    std::size_t count, std::size_t statistics,
    const std::function<std::vector<double>(const std::vector<std::size_t>& indices)>& statistic,
    const BootstrapSettings& settings);
