#include "analysis/Bootstrap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "analysis/SeededStream.h"
#include "analysis/Statistics.h"

std::vector<Estimate> bootstrapReplicated(
    std::size_t samples, std::size_t replicates, bool crossed, std::size_t statistics,
    const std::function<std::vector<double>(const Resample& resample)>& statistic,
    const BootstrapSettings& settings) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Resample resample{std::vector<std::size_t>(samples), std::vector<double>(replicates, 1.0)};
    std::iota(resample.samples.begin(), resample.samples.end(), std::size_t{0});
    const std::vector<double> values = statistic(resample);
    std::vector<std::vector<double>> resampled(statistics);
    SeededStream stream(settings.seed);
    for (int r = 0; r < settings.resamples && samples > 0; ++r) {
        for (std::size_t& index : resample.samples)
            index = static_cast<std::size_t>(stream.below(samples));
        if (crossed && replicates > 0) {
            std::fill(resample.replicateWeights.begin(), resample.replicateWeights.end(), 0.0);
            for (std::size_t draw = 0; draw < replicates; ++draw)
                resample.replicateWeights[static_cast<std::size_t>(stream.below(replicates))] += 1.0;
        }
        const std::vector<double> one = statistic(resample);
        for (std::size_t s = 0; s < statistics; ++s) {
            if (!std::isnan(one[s]))
                resampled[s].push_back(one[s]);
        }
    }
    std::vector<Estimate> estimates(statistics);
    const double tail = (1.0 - settings.level) / 2.0;
    for (std::size_t s = 0; s < statistics; ++s) {
        std::vector<double>& draws = resampled[s];
        estimates[s].value = values[s];
        if (std::isnan(values[s]) || draws.empty()) {
            estimates[s].low = estimates[s].high = nan;
            continue;
        }
        std::sort(draws.begin(), draws.end());
        estimates[s].low = quantileOfSorted(draws, tail);
        estimates[s].high = quantileOfSorted(draws, 1.0 - tail);
    }
    return estimates;
}

std::vector<Estimate> bootstrap(
    std::size_t count, std::size_t statistics,
    const std::function<std::vector<double>(const std::vector<std::size_t>& indices)>& statistic,
    const BootstrapSettings& settings) {
    return bootstrapReplicated(
        count, 1, false, statistics,
        [&](const Resample& resample) { return statistic(resample.samples); }, settings);
}
