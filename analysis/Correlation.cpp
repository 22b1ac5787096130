#include "analysis/Correlation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "analysis/Cholesky.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

double pearsonOf(const std::vector<double>& x, const std::vector<double>& y) {
    const auto n = static_cast<double>(x.size());
    double meanX = 0.0;
    double meanY = 0.0;
    for (std::size_t j = 0; j < x.size(); ++j) {
        meanX += x[j];
        meanY += y[j];
    }
    meanX /= n;
    meanY /= n;
    double xy = 0.0;
    double xx = 0.0;
    double yy = 0.0;
    for (std::size_t j = 0; j < x.size(); ++j) {
        xy += (x[j] - meanX) * (y[j] - meanY);
        xx += (x[j] - meanX) * (x[j] - meanX);
        yy += (y[j] - meanY) * (y[j] - meanY);
    }
    if (!(xx > 0.0 && yy > 0.0))
        return nan;
    return xy / std::sqrt(xx * yy);
}

std::vector<double> picked(const std::vector<double>& values,
                           const std::vector<std::size_t>& indices) {
    std::vector<double> some;
    some.reserve(indices.size());
    for (std::size_t j : indices)
        some.push_back(values[j]);
    return some;
}

// The partial correlations of each of the first k columns with the last, the others held:
// from the inverse of the columns' correlation matrix.
std::vector<double> partialCorrelations(const std::vector<std::vector<double>>& columns) {
    const std::size_t n = columns.size();
    const std::size_t k = n - 1;
    std::vector<double> matrix(n * n, 1.0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < i; ++j)
            matrix[i * n + j] = matrix[j * n + i] = pearsonOf(columns[i], columns[j]);
    }
    std::vector<double> partial(k, nan);
    for (double entry : matrix) {
        if (std::isnan(entry))
            return partial;
    }
    const std::vector<double> inverse = symmetricInverse(matrix, n);
    if (inverse.empty())
        return partial;
    for (std::size_t i = 0; i < k; ++i)
        partial[i] = -inverse[i * n + k] / std::sqrt(inverse[i * n + i] * inverse[k * n + k]);
    return partial;
}

}  // namespace

std::vector<Estimate> correlations(const std::vector<std::vector<double>>& x,
                                   const std::vector<double>& y,
                                   const BootstrapSettings& settings) {
    return bootstrap(
        y.size(), x.size(),
        [&](const std::vector<std::size_t>& indices) {
            const std::vector<double> output = picked(y, indices);
            std::vector<double> values;
            for (const std::vector<double>& parameter : x)
                values.push_back(pearsonOf(picked(parameter, indices), output));
            return values;
        },
        settings);
}

CorrelationTable correlationTable(const std::vector<std::vector<double>>& x,
                                  const std::vector<double>& y,
                                  const BootstrapSettings& settings) {
    const std::size_t k = x.size();
    const std::vector<Estimate> estimates = bootstrap(
        y.size(), 3 * k,
        [&](const std::vector<std::size_t>& indices) {
            std::vector<double> values(3 * k);
            const std::vector<double> output = picked(y, indices);
            std::vector<std::vector<double>> ranks;
            for (std::size_t i = 0; i < k; ++i) {
                const std::vector<double> parameter = picked(x[i], indices);
                ranks.push_back(midranks(parameter));
                values[i] = pearsonOf(parameter, output);
            }
            ranks.push_back(midranks(output));
            for (std::size_t i = 0; i < k; ++i)
                values[k + i] = pearsonOf(ranks[i], ranks[k]);
            const std::vector<double> partial = partialCorrelations(ranks);
            std::copy(partial.begin(), partial.end(), values.begin() + static_cast<std::ptrdiff_t>(2 * k));
            return values;
        },
        settings);
    CorrelationTable table;
    for (std::size_t i = 0; i < k; ++i) {
        table.pearson.push_back(estimates[i]);
        table.spearman.push_back(estimates[k + i]);
        table.partialRank.push_back(estimates[2 * k + i]);
    }
    return table;
}

std::vector<double> midranks(const std::vector<double>& values) {
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t i, std::size_t j) { return values[i] < values[j]; });
    std::vector<double> ranks(values.size());
    for (std::size_t start = 0; start < order.size();) {
        std::size_t end = start + 1;
        while (end < order.size() && values[order[end]] == values[order[start]])
            ++end;
        // Ranks start + 1 … end share their mean.
        const double rank = (static_cast<double>(start + 1) + static_cast<double>(end)) / 2.0;
        for (std::size_t p = start; p < end; ++p)
            ranks[order[p]] = rank;
        start = end;
    }
    return ranks;
}

double largestRankCorrelation(const std::vector<std::vector<double>>& columns) {
    std::vector<std::vector<double>> ranks;
    for (const std::vector<double>& column : columns)
        ranks.push_back(midranks(column));
    double largest = 0.0;
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j)
            largest = std::max(largest, std::fabs(pearsonOf(ranks[i], ranks[j])));
    }
    return largest;
}
