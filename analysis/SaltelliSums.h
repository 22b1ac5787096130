#pragma once

#include <cstddef>
#include <vector>

#include "analysis/SaltelliRuns.h"

// The sums of Saltelli's and Jansen's estimators over the runs of the base samples a
// resample picks (repeats allowed), run by run: each replicate of a base sample is one more
// sample of the model with the seed among its inputs. Every run is taken less center first
// (the indices do not change; the first-order estimator's spread shrinks when the outputs'
// mean is far from 0).
class SaltelliSums {
public:
    SaltelliSums(const SaltelliColumn& a, const SaltelliColumn& b,
                 const std::vector<std::size_t>& picked, double center);

    // The variance of the A and B runs together, divided by their count.
    double variance() const { return variance_; }
    // Saltelli (2010): the mean of f(B)(f(C) - f(A)) over the variance, C a column that takes
    // from B what the index is of.
    double first(const SaltelliColumn& c) const;
    // Jansen (1999): half the mean of (f(C) - f(D))^2 over the variance, C and D columns that
    // differ in what the index is of.
    double total(const SaltelliColumn& c, const SaltelliColumn& d) const;

private:
    const SaltelliColumn& a_;
    const SaltelliColumn& b_;
    const std::vector<std::size_t>& picked_;
    double center_;
    double runs_ = 0.0;
    double variance_ = 0.0;
};

// The mean of the A and B runs: what SaltelliSums is best centred on.
double saltelliCenter(const SaltelliColumn& a, const SaltelliColumn& b);
