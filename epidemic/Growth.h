#pragma once

#include <string>
#include <vector>

// The exponential growth rate of an incidence, fitted by Poisson regression: the counts y_i
// of the bins first..last are taken as Poisson with mean exp(a + r t_i), t_i the middle of
// bin i, and (a, r) found by maximum likelihood (the log-linear model of the R0 package's
// est.R0.EG and of Wallinga & Lipsitch 2007). Unlike a line through log counts it takes the
// empty bins that small outbreaks are full of.
struct GrowthFit {
    double rate = 0.0;          // r per second; NaN when not fitted
    double doublingTime = 0.0;  // ln 2 / r; NaN when not fitted or not growing
    double start = 0.0;         // the window fitted, [start, end) in seconds; NaN when none
    double end = 0.0;
    long long bins = 0;
    long long infections = 0;  // in the window
    std::string reason;        // why there is no doubling time; empty when there is one
};

// Fits the counts of bins first..last (inclusive, each binSeconds wide, bin i starting at
// i * binSeconds). Needs at least two bins and a count somewhere in them.
GrowthFit poissonGrowthFit(const std::vector<double>& counts, std::size_t first, std::size_t last,
                           double binSeconds);

// The peak of an incidence averaged over a centred window of `windowBins` bins (odd; the
// bins before the first and after the last count as empty). Tied bins side by side are one
// flat top, taken at its middle (the earlier of two middles); of tops apart, the earliest
// counts, and the number of tied bins is kept so that a reader sees how flat the curve is.
struct SmoothedPeak {
    double time = 0.0;       // the middle of the peak bin; NaN without infections
    double incidence = 0.0;  // the smoothed infections per second there
    long long tiedBins = 0;  // bins with the same smoothed value, the peak included
    int windowBins = 0;
};

// The smoothed counts themselves (per bin, not per second).
std::vector<double> smoothedCounts(const std::vector<double>& counts, int windowBins);
SmoothedPeak smoothedPeak(const std::vector<double>& counts, double binSeconds, int windowBins);

// The reproduction number that a growth rate r implies through the generation-interval
// distribution (Wallinga & Lipsitch 2007): R = 1 / M(-r), M the moment generating function,
// here the mean of exp(-r g) over the observed intervals g (their empirical distribution).
double wallingaLipsitchR(double rate, const std::vector<double>& generationIntervals);

// That number with why it is missing: no growth fitted, or no complete generation interval.
struct GrowthBasedReproduction {
    double value = 0.0;  // NaN when missing
    std::string reason;
};
