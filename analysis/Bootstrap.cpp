#include "analysis/Bootstrap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "analysis/SeededStream.h"
#include "analysis/Statistics.h"

std::vector<Estimate> bootstrap(
    std::size_t count, std::size_t statistics,
    const std::function<std::vector<double>(const std::vector<std::size_t>& indices)>& statistic,
    const BootstrapSettings& settings) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::size_t> indices(count);
    std::iota(indices.begin(), indices.end(), std::size_t{0});
    const std::vector<double> values = statistic(indices);
    std::vector<std::vector<double>> resampled(statistics);
    SeededStream stream(settings.seed);
    for (int r = 0; r < settings.resamples && count > 0; ++r) {
        for (std::size_t& index : indices)
            index = static_cast<std::size_t>(stream.below(count));
        const std::vector<double> one = statistic(indices);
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
