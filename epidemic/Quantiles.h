#pragma once

// Quantiles of the Gamma and Beta distributions for the posteriors and exact intervals. GSL's
// own inverses give up on, or never return from, the large parameters that large counts make
// (a Gamma shape or Beta parameters past about 10^6); its regularized incomplete functions do
// not. So the quantiles are solved here on those: Newton's steps from a normal guess, kept
// inside a bracket that bisection narrows whenever a step would leave it.

// The quantile p (0 < p < 1) of Gamma(shape, scale 1), shape >= 0.5 (below, the left tail
// loses digits).
double gammaQuantile(double p, double shape);
// The quantile p (0 < p < 1) of Beta(a, b), a, b > 0, a + b at most betaQuantileLimit: past
// it GSL's incomplete Beta stops converging near the mean.
constexpr double betaQuantileLimit = 1e6;
double betaQuantile(double p, double a, double b);
