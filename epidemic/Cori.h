#pragma once

#include <vector>

// The instantaneous reproduction number R(t) by the method of Cori, Ferguson, Fraser &
// Cauchemez (2013), as EpiEstim's estimate_R computes it with a non-parametric interval
// distribution and imported cases (Thompson et al. 2019). Over a window of bins
// [first, last], R is given a Gamma prior (shape a, scale b) and the local cases I_t are
// Poisson with mean R Lambda_t, where Lambda_t = sum over k >= 1 of (I_{t-k} + imported_{t-k})
// w_k is the infectivity of all earlier cases; the posterior is Gamma with shape
// a + sum I_t and scale 1 / (1 / b + sum Lambda_t).

// EpiEstim's default prior: mean 5, sd 5.
struct CoriPrior {
    double shape = 1.0;
    double scale = 5.0;
};

struct CoriWindow {
    int first = 0;  // bins, inclusive
    int last = 0;
    double localCases = 0.0;   // sum of I_t
    double infectivity = 0.0;  // sum of Lambda_t
    double shape = 0.0;        // the posterior's
    double scale = 0.0;
    double mean = 0.0;
    double sd = 0.0;
    double lower = 0.0;  // 2.5%
    double median = 0.0;
    double upper = 0.0;  // 97.5%
};

// Lambda_t for every bin; w[0] is not used (a case does not infect in its own bin).
std::vector<double> infectivity(const std::vector<double>& local,
                                const std::vector<double>& imported, const std::vector<double>& w);

// The posterior over bins first..last.
CoriWindow coriWindow(const std::vector<double>& local, const std::vector<double>& lambda,
                      int first, int last, const CoriPrior& prior = CoriPrior());

// EpiEstim's default sliding windows of `width` bins, the first starting at bin 1 (EpiEstim's
// t_start = 2, the first bin being time 1) and the last ending at the last bin.
std::vector<CoriWindow> coriEstimates(const std::vector<double>& local,
                                      const std::vector<double>& imported,
                                      const std::vector<double>& w, int width,
                                      const CoriPrior& prior = CoriPrior());
