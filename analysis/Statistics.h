#pragma once

#include <vector>

// Statistics of plain numbers: the share's interval that an experiment's summary and
// pictures give, and the quantiles that they and the bootstrap's intervals take.

struct Interval {
    double low = 0.0;
    double high = 0.0;
};

// The 95% Wilson score interval of a share of successes out of trials (trials > 0): unlike
// the normal approximation it stays within 0..1 and is not empty at 0 or all successes,
// which a small experiment often shows.
Interval wilsonInterval(long long successes, long long trials);

struct Quartiles {
    double lower = 0.0;
    double median = 0.0;
    double upper = 0.0;
};

// The quartiles of values (not empty), interpolated linearly between the sorted values at
// the positions p * (n - 1): the default of R (type 7) and of numpy, so that a reader who
// checks them there finds the same numbers.
Quartiles quartilesOf(std::vector<double> values);

// The quantile p (0..1) of sorted values (not empty), interpolated in the same way.
double quantileOfSorted(const std::vector<double>& sorted, double p);
