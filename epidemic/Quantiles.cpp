#include "epidemic/Quantiles.h"

#include <gsl/gsl_cdf.h>
#include <gsl/gsl_sf_gamma.h>

#include <algorithm>
#include <cmath>

namespace {

// Solves cdf(x) = p in [low, high] (cdf(low) <= p <= cdf(high)) from the guess. The densities
// are taken in logarithms, where a far tail quietly underflows to 0 (and bisection steps in)
// instead of raising GSL's error.
template <typename Cdf, typename Density>
double solved(double p, Cdf cdf, Density density, double low, double high, double x) {
    x = std::min(std::max(x, low), high);
    for (int iteration = 0; iteration < 300; ++iteration) {
        const double gap = cdf(x) - p;
        if (gap == 0.0)
            return x;
        if (gap > 0.0)
            high = x;
        else
            low = x;
        const double slope = density(x);
        double next = slope > 0.0 ? x - gap / slope : 0.5 * (low + high);
        if (!(next > low && next < high))
            next = 0.5 * (low + high);
        if (std::fabs(next - x) <= 1e-15 * std::fabs(x) || high - low <= 1e-300)
            return next;
        x = next;
    }
    return x;
}

// By Cantelli's inequality no distribution puts more than 1 / (1 + k^2) beyond k standard
// deviations on one side of its mean: the quantile p lies within k of them for this k (and a
// margin). Searching only there keeps away from the far tails, where GSL's incomplete
// functions raise underflow errors.
double deviationsToQuantile(double p) {
    const double tail = std::min(p, 1.0 - p);
    return std::sqrt((1.0 - tail) / tail) + 1.0;
}

}  // namespace

double gammaQuantile(double p, double shape) {
    // Wilson and Hilferty's cube root of a Gamma variable is nearly normal.
    const double c = 1.0 / (9.0 * shape);
    const double guess =
        shape * std::pow(std::max(1.0 - c + gsl_cdf_ugaussian_Pinv(p) * std::sqrt(c), 0.01), 3.0);
    const double reach = deviationsToQuantile(p) * std::sqrt(shape);
    return solved(
        p, [shape](double x) { return gsl_sf_gamma_inc_P(shape, x); },
        [shape](double x) {
            return x > 0.0 ? std::exp((shape - 1.0) * std::log(x) - x - std::lgamma(shape)) : 0.0;
        },
        std::max(0.0, shape - reach), shape + reach, guess);
}

double betaQuantile(double p, double a, double b) {
    const double n = a + b;
    const double mean = a / n;
    const double sd = std::sqrt(a * b / (n * n * (n + 1.0)));
    const double reach = deviationsToQuantile(p) * sd;
    return solved(
        p, [a, b](double x) { return gsl_sf_beta_inc(a, b, x); },
        [a, b](double x) {
            return x > 0.0 && x < 1.0
                       ? std::exp((a - 1.0) * std::log(x) + (b - 1.0) * std::log1p(-x) +
                                  std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b))
                       : 0.0;
        },
        std::max(0.0, mean - reach), std::min(1.0, mean + reach),
        mean + gsl_cdf_ugaussian_Pinv(p) * sd);
}
