#include "epidemic/Growth.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

struct Bins {
    std::vector<double> t;  // the bins' middles, less their mean (which keeps Newton's steps
                            // well conditioned)
    std::vector<double> y;
};

double logLikelihood(const Bins& bins, double a, double r) {
    double sum = 0.0;
    for (std::size_t i = 0; i < bins.t.size(); ++i) {
        const double eta = a + r * bins.t[i];
        sum += bins.y[i] * eta - std::exp(eta);
    }
    return sum;
}

}  // namespace

GrowthFit poissonGrowthFit(const std::vector<double>& counts, std::size_t first, std::size_t last,
                           double binSeconds) {
    GrowthFit fit;
    fit.rate = none;
    fit.doublingTime = none;
    fit.start = static_cast<double>(first) * binSeconds;
    fit.end = static_cast<double>(last + 1) * binSeconds;
    Bins bins;
    double total = 0.0;
    for (std::size_t i = first; i <= last && i < counts.size(); ++i) {
        bins.t.push_back((static_cast<double>(i) + 0.5) * binSeconds);
        bins.y.push_back(counts[i]);
        total += counts[i];
    }
    fit.bins = static_cast<long long>(bins.t.size());
    fit.infections = std::llround(total);
    if (bins.t.size() < 2 || !(total > 0.0)) {
        fit.reason = "fewer than two bins or no infection to fit";
        return fit;
    }
    double middle = 0.0;
    for (const double t : bins.t)
        middle += t;
    middle /= static_cast<double>(bins.t.size());
    for (double& t : bins.t)
        t -= middle;
    double a = std::log(total / static_cast<double>(bins.t.size()));
    double r = 0.0;
    double likelihood = logLikelihood(bins, a, r);
    // Newton's method on the concave log-likelihood, halving a step that would lower it.
    // Counts all at one end of the window push r without bound: that is no fit.
    bool converged = false;
    for (int iteration = 0; iteration < 200 && !converged; ++iteration) {
        double g0 = 0.0, g1 = 0.0, h00 = 0.0, h01 = 0.0, h11 = 0.0;
        for (std::size_t i = 0; i < bins.t.size(); ++i) {
            const double mu = std::exp(a + r * bins.t[i]);
            g0 += bins.y[i] - mu;
            g1 += (bins.y[i] - mu) * bins.t[i];
            h00 += mu;
            h01 += mu * bins.t[i];
            h11 += mu * bins.t[i] * bins.t[i];
        }
        const double determinant = h00 * h11 - h01 * h01;
        if (!(determinant > 0.0))
            break;
        double da = (h11 * g0 - h01 * g1) / determinant;
        double dr = (h00 * g1 - h01 * g0) / determinant;
        double step = 1.0;
        double next = logLikelihood(bins, a + da, r + dr);
        while (!(next >= likelihood) && step > 1e-10) {
            step /= 2.0;
            next = logLikelihood(bins, a + step * da, r + step * dr);
        }
        a += step * da;
        r += step * dr;
        converged = std::fabs(step * dr) <= 1e-13 * std::max(1.0, std::fabs(r)) &&
                    std::fabs(step * da) <= 1e-13 * std::max(1.0, std::fabs(a));
        likelihood = next;
    }
    if (!converged || !std::isfinite(r)) {
        fit.reason =
            "the growth fit does not converge: the infections sit at one end of the window";
        return fit;
    }
    fit.rate = r;
    if (r > 0.0)
        fit.doublingTime = std::log(2.0) / r;
    else
        fit.reason = "the infections do not grow over the window";
    return fit;
}

std::vector<double> smoothedCounts(const std::vector<double>& counts, int windowBins) {
    const auto half = static_cast<std::ptrdiff_t>(std::max(windowBins, 1) / 2);
    const auto n = static_cast<std::ptrdiff_t>(counts.size());
    std::vector<double> smoothed(counts.size(), 0.0);
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        double sum = 0.0;
        for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(0, i - half);
             j <= std::min(n - 1, i + half); ++j)
            sum += counts[static_cast<std::size_t>(j)];
        smoothed[static_cast<std::size_t>(i)] = sum / static_cast<double>(2 * half + 1);
    }
    return smoothed;
}

SmoothedPeak smoothedPeak(const std::vector<double>& counts, double binSeconds, int windowBins) {
    SmoothedPeak peak;
    peak.windowBins = windowBins;
    const std::vector<double> smoothed = smoothedCounts(counts, windowBins);
    std::size_t best = 0;
    for (std::size_t i = 1; i < smoothed.size(); ++i) {
        if (smoothed[i] > smoothed[best])
            best = i;
    }
    if (smoothed.empty() || !(smoothed[best] > 0.0)) {
        peak.time = none;
        return peak;
    }
    // The same sums of the same counts give the same doubles: ties are exact. A plateau is
    // one peak, at its middle (the earlier of two middles); of separate tops, the first.
    peak.tiedBins = std::count(smoothed.begin(), smoothed.end(), smoothed[best]);
    std::size_t plateauEnd = best;
    while (plateauEnd + 1 < smoothed.size() && smoothed[plateauEnd + 1] == smoothed[best])
        ++plateauEnd;
    best += (plateauEnd - best) / 2;
    peak.time = (static_cast<double>(best) + 0.5) * binSeconds;
    peak.incidence = smoothed[best] / binSeconds;
    return peak;
}

double wallingaLipsitchR(double rate, const std::vector<double>& generationIntervals) {
    if (generationIntervals.empty() || std::isnan(rate))
        return none;
    double sum = 0.0;
    for (const double g : generationIntervals)
        sum += std::exp(-rate * g);
    return static_cast<double>(generationIntervals.size()) / sum;
}
