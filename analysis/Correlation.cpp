#include "analysis/Correlation.h"

#include <cmath>
#include <limits>

namespace {

double correlationOf(const std::vector<double>& x, const std::vector<double>& y,
                     const std::vector<std::size_t>& indices) {
    const auto n = static_cast<double>(indices.size());
    double meanX = 0.0;
    double meanY = 0.0;
    for (std::size_t j : indices) {
        meanX += x[j];
        meanY += y[j];
    }
    meanX /= n;
    meanY /= n;
    double xy = 0.0;
    double xx = 0.0;
    double yy = 0.0;
    for (std::size_t j : indices) {
        xy += (x[j] - meanX) * (y[j] - meanY);
        xx += (x[j] - meanX) * (x[j] - meanX);
        yy += (y[j] - meanY) * (y[j] - meanY);
    }
    if (!(xx > 0.0 && yy > 0.0))
        return std::numeric_limits<double>::quiet_NaN();
    return xy / std::sqrt(xx * yy);
}

}  // namespace

std::vector<Estimate> correlations(const std::vector<std::vector<double>>& x,
                                   const std::vector<double>& y,
                                   const BootstrapSettings& settings) {
    return bootstrap(
        y.size(), x.size(),
        [&](const std::vector<std::size_t>& indices) {
            std::vector<double> values;
            for (const std::vector<double>& parameter : x)
                values.push_back(correlationOf(parameter, y, indices));
            return values;
        },
        settings);
}
