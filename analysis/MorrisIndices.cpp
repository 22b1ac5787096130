#include "analysis/MorrisIndices.h"

#include <cmath>
#include <limits>

namespace {

// mu*, mu and sigma of every parameter, in that order, over the trajectories indices picks.
std::vector<double> measuresOf(const std::vector<std::vector<double>>& effects,
                               const std::vector<std::size_t>& indices) {
    const std::size_t k = effects.size();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> values(3 * k, nan);
    for (std::size_t i = 0; i < k; ++i) {
        double sum = 0.0;
        double absolute = 0.0;
        double count = 0.0;
        for (std::size_t t : indices) {
            const double effect = effects[i][t];
            if (std::isnan(effect))
                continue;
            sum += effect;
            absolute += std::fabs(effect);
            count += 1.0;
        }
        if (count == 0.0)
            continue;
        const double mean = sum / count;
        values[i] = absolute / count;
        values[k + i] = mean;
        if (count < 2.0)
            continue;
        double squares = 0.0;
        for (std::size_t t : indices) {
            const double effect = effects[i][t];
            if (!std::isnan(effect))
                squares += (effect - mean) * (effect - mean);
        }
        values[2 * k + i] = std::sqrt(squares / (count - 1.0));
    }
    return values;
}

}  // namespace

std::vector<MorrisIndex> morrisIndices(const std::vector<std::vector<double>>& effects,
                                       const BootstrapSettings& settings) {
    const std::size_t k = effects.size();
    const std::size_t trajectories = k == 0 ? 0 : effects.front().size();
    const std::vector<Estimate> estimates = bootstrap(
        trajectories, 3 * k,
        [&](const std::vector<std::size_t>& indices) { return measuresOf(effects, indices); },
        settings);
    std::vector<MorrisIndex> indices(k);
    for (std::size_t i = 0; i < k; ++i)
        indices[i] = {estimates[i], estimates[k + i], estimates[2 * k + i]};
    return indices;
}
