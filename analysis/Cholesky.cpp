#include "analysis/Cholesky.h"

#include <cmath>

bool choleskyFactor(std::vector<double>& m, std::size_t n) {
    for (std::size_t j = 0; j < n; ++j) {
        double diagonal = m[j * n + j];
        for (std::size_t p = 0; p < j; ++p)
            diagonal -= m[j * n + p] * m[j * n + p];
        // Relative to the row's scale, so that a column that is a copy of another (a
        // diagonal left at rounding's size) counts as singular.
        if (!(diagonal > 1e-12 * m[j * n + j]))
            return false;
        const double root = std::sqrt(diagonal);
        m[j * n + j] = root;
        for (std::size_t i = j + 1; i < n; ++i) {
            double sum = m[i * n + j];
            for (std::size_t p = 0; p < j; ++p)
                sum -= m[i * n + p] * m[j * n + p];
            m[i * n + j] = sum / root;
        }
        for (std::size_t i = 0; i < j; ++i)
            m[i * n + j] = 0.0;
    }
    return true;
}

void solveLower(const std::vector<double>& lower, std::size_t n, std::vector<double>& x) {
    for (std::size_t i = 0; i < n; ++i) {
        double sum = x[i];
        for (std::size_t p = 0; p < i; ++p)
            sum -= lower[i * n + p] * x[p];
        x[i] = sum / lower[i * n + i];
    }
}

std::vector<double> symmetricInverse(std::vector<double> matrix, std::size_t n) {
    if (!choleskyFactor(matrix, n))
        return {};
    // Columns of L^-1, then A^-1 = L^-T L^-1: entry (i, j) the dot product of columns i, j.
    std::vector<std::vector<double>> columns(n, std::vector<double>(n, 0.0));
    for (std::size_t c = 0; c < n; ++c) {
        columns[c][c] = 1.0;
        solveLower(matrix, n, columns[c]);
    }
    std::vector<double> inverse(n * n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            double sum = 0.0;
            for (std::size_t p = 0; p < n; ++p)
                sum += columns[i][p] * columns[j][p];
            inverse[i * n + j] = sum;
        }
    }
    return inverse;
}
