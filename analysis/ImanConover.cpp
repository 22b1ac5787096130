#include "analysis/ImanConover.h"

#include <gsl/gsl_cdf.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "analysis/Cholesky.h"
#include "analysis/Correlation.h"

namespace {

constexpr int mostPasses = 8;

// The columns of scores with their correlations removed: the rows times Q^-T, where Q Q^T is
// the scores' correlation matrix. Empty when that matrix is singular.
std::vector<std::vector<double>> decorrelated(const std::vector<std::vector<double>>& scores) {
    const std::size_t k = scores.size();
    const std::size_t n = scores.front().size();
    std::vector<double> matrix(k * k);
    std::vector<double> squares(k, 0.0);
    for (std::size_t c = 0; c < k; ++c) {
        for (double s : scores[c])
            squares[c] += s * s;
    }
    // Both kinds of scores are symmetric about 0, so the correlation needs no centring.
    for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
            double sum = 0.0;
            for (std::size_t p = 0; p < n; ++p)
                sum += scores[i][p] * scores[j][p];
            matrix[i * k + j] = matrix[j * k + i] = sum / std::sqrt(squares[i] * squares[j]);
        }
    }
    if (!choleskyFactor(matrix, k))
        return {};
    std::vector<std::vector<double>> result(k, std::vector<double>(n));
    std::vector<double> row(k);
    for (std::size_t p = 0; p < n; ++p) {
        for (std::size_t c = 0; c < k; ++c)
            row[c] = scores[c][p];
        solveLower(matrix, k, row);
        for (std::size_t c = 0; c < k; ++c)
            result[c][p] = row[c];
    }
    return result;
}

// The points in the order of their values, ties in their own order.
std::vector<std::size_t> orderOf(const std::vector<double>& values) {
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t i, std::size_t j) { return values[i] < values[j]; });
    return order;
}

// Each column's values put in the order of the target's.
std::vector<std::vector<double>> rearranged(const std::vector<std::vector<double>>& columns,
                                            const std::vector<std::vector<double>>& target) {
    std::vector<std::vector<double>> result;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        std::vector<double> sorted = columns[c];
        std::sort(sorted.begin(), sorted.end());
        const std::vector<std::size_t> order = orderOf(target[c]);
        std::vector<double> column(sorted.size());
        for (std::size_t t = 0; t < order.size(); ++t)
            column[order[t]] = sorted[t];
        result.push_back(column);
    }
    return result;
}

}  // namespace

std::vector<std::vector<double>> reducedRankCorrelation(
    const std::vector<std::vector<double>>& columns, SeededStream& stream) {
    const std::size_t k = columns.size();
    const std::size_t n = k == 0 ? 0 : columns.front().size();
    if (k < 2 || n < k + 2)
        return columns;
    std::vector<double> vanDerWaerden(n);
    for (std::size_t i = 0; i < n; ++i)
        vanDerWaerden[i] =
            gsl_cdf_ugaussian_Pinv(static_cast<double>(i + 1) / static_cast<double>(n + 1));
    std::vector<std::vector<double>> scores(k, std::vector<double>(n));
    for (std::size_t c = 0; c < k; ++c) {
        const std::vector<std::size_t> order = stream.permutation(n);
        for (std::size_t p = 0; p < n; ++p)
            scores[c][p] = vanDerWaerden[order[p]];
    }
    std::vector<std::vector<double>> best = columns;
    double bestLargest = largestRankCorrelation(columns);
    for (int pass = 0; pass < mostPasses; ++pass) {
        const std::vector<std::vector<double>> target = decorrelated(scores);
        if (target.empty())
            break;
        std::vector<std::vector<double>> tried = rearranged(columns, target);
        const double largest = largestRankCorrelation(tried);
        if (!(largest < bestLargest))
            break;
        best = std::move(tried);
        bestLargest = largest;
        // The next pass decorrelates the ranks this one left, centred: its matrix T is then
        // Spearman's of the design itself, the correlation a pass is judged by.
        for (std::size_t c = 0; c < k; ++c) {
            const std::vector<std::size_t> order = orderOf(best[c]);
            for (std::size_t t = 0; t < n; ++t)
                scores[c][order[t]] = static_cast<double>(t) - static_cast<double>(n - 1) / 2.0;
        }
    }
    return best;
}
