#include "epidemic/Cori.h"

#include <algorithm>
#include <cmath>

#include "epidemic/Quantiles.h"

std::vector<double> infectivity(const std::vector<double>& local,
                                const std::vector<double>& imported, const std::vector<double>& w) {
    const std::size_t bins = std::max(local.size(), imported.size());
    const auto cases = [&](std::size_t t) {
        return (t < local.size() ? local[t] : 0.0) + (t < imported.size() ? imported[t] : 0.0);
    };
    std::vector<double> lambda(bins, 0.0);
    for (std::size_t t = 0; t < bins; ++t) {
        for (std::size_t k = 1; k < w.size() && k <= t; ++k)
            lambda[t] += cases(t - k) * w[k];
    }
    return lambda;
}

CoriWindow coriWindow(const std::vector<double>& local, const std::vector<double>& lambda,
                      int first, int last, const CoriPrior& prior) {
    CoriWindow window;
    window.first = first;
    window.last = last;
    for (int t = first; t <= last; ++t) {
        const auto i = static_cast<std::size_t>(t);
        window.localCases += i < local.size() ? local[i] : 0.0;
        window.infectivity += i < lambda.size() ? lambda[i] : 0.0;
    }
    window.shape = prior.shape + window.localCases;
    window.scale = 1.0 / (1.0 / prior.scale + window.infectivity);
    window.mean = window.shape * window.scale;
    window.sd = std::sqrt(window.shape) * window.scale;
    window.lower = gammaQuantile(0.025, window.shape) * window.scale;
    window.median = gammaQuantile(0.5, window.shape) * window.scale;
    window.upper = gammaQuantile(0.975, window.shape) * window.scale;
    return window;
}

std::vector<CoriWindow> coriEstimates(const std::vector<double>& local,
                                      const std::vector<double>& imported,
                                      const std::vector<double>& w, int width,
                                      const CoriPrior& prior) {
    const std::vector<double> lambda = infectivity(local, imported, w);
    std::vector<CoriWindow> windows;
    const auto bins = static_cast<int>(lambda.size());
    for (int first = 1; first + width - 1 < bins; ++first)
        windows.push_back(coriWindow(local, lambda, first, first + width - 1, prior));
    return windows;
}
