#include "calibration/WeightedSample.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

double total(const std::vector<double>& weights) {
    return std::accumulate(weights.begin(), weights.end(), 0.0);
}

}  // namespace

double effectiveSampleSize(const std::vector<double>& weights) {
    double squares = 0.0;
    for (double w : weights)
        squares += w * w;
    const double sum = total(weights);
    return squares > 0.0 ? sum * sum / squares : 0.0;
}

double weightedMean(const std::vector<double>& values, const std::vector<double>& weights) {
    double sum = 0.0;
    for (std::size_t i = 0; i < values.size(); ++i)
        sum += weights[i] * values[i];
    return sum / total(weights);
}

double weightedSd(const std::vector<double>& values, const std::vector<double>& weights) {
    const double mean = weightedMean(values, weights);
    double sum = 0.0;
    for (std::size_t i = 0; i < values.size(); ++i)
        sum += weights[i] * (values[i] - mean) * (values[i] - mean);
    return std::sqrt(sum / total(weights));
}

double weightedQuantile(const std::vector<double>& values, const std::vector<double>& weights,
                        double q) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (weights[i] > 0.0)
            order.push_back(i);
    }
    if (order.empty())
        return std::numeric_limits<double>::quiet_NaN();
    // Ties in value are ordered by index, so that the result never depends on the sort.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return values[a] < values[b] || (values[a] == values[b] && a < b);
    });
    const double sum = total(weights);
    double before = 0.0;
    double lastPoint = 0.0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        const double point = (before + weights[i] / 2.0) / sum;
        if (q <= point) {
            if (k == 0)
                return values[i];
            const double previous = values[order[k - 1]];
            const double part = (q - lastPoint) / (point - lastPoint);
            return previous + part * (values[i] - previous);
        }
        before += weights[i];
        lastPoint = point;
    }
    return values[order.back()];
}

std::vector<double> weightedCovariance(const std::vector<std::vector<double>>& points,
                                       const std::vector<double>& weights) {
    const std::size_t d = points.empty() ? 0 : points.front().size();
    const double sum = total(weights);
    std::vector<double> mean(d, 0.0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t a = 0; a < d; ++a)
            mean[a] += weights[i] * points[i][a];
    }
    for (double& m : mean)
        m /= sum;
    std::vector<double> covariance(d * d, 0.0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t a = 0; a < d; ++a) {
            for (std::size_t b = 0; b <= a; ++b)
                covariance[a * d + b] +=
                    weights[i] * (points[i][a] - mean[a]) * (points[i][b] - mean[b]);
        }
    }
    for (std::size_t a = 0; a < d; ++a) {
        for (std::size_t b = 0; b <= a; ++b) {
            covariance[a * d + b] /= sum;
            covariance[b * d + a] = covariance[a * d + b];
        }
    }
    return covariance;
}
