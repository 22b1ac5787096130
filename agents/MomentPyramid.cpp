/*
 * Keeps, for each grid cell and each coarser level made by merging 2 by 2 blocks, the count,
 * coordinate sums and squared-length sum of its points, with a running bound on their rounding
 * error. add and subtract update a cell and all of its ancestors. distanceSumBounds turns one
 * block's moments into a guaranteed lower and upper bound on the sum of distances from a point to
 * its members. reset must precede both.
 */
#include "MomentPyramid.h"

#include <algorithm>
#include <cmath>

namespace {
// Twice the unit roundoff of a double, for a safe margin on every bound.
constexpr double roundoff = 2.220446049250313e-16;
}  // namespace

// Halves each side, rounding up, until 1 by 1: 5 by 3 gives levels of 5x3, 3x2, 2x1 and 1x1.
// Levels left from a larger earlier grid are dropped, and the ones kept are reused.
void MomentPyramid::reset(std::int32_t width, std::int32_t height) {
    std::size_t level = 0;
    for (;;) {
        if (levels_.size() <= level)
            levels_.emplace_back();
        Level& l = levels_[level];
        l.width = width;
        l.height = height;
        l.blocks.assign(static_cast<std::size_t>(width) * height, Moments());
        ++level;
        if (width == 1 && height == 1)
            break;
        width = (width + 1) / 2;
        height = (height + 1) / 2;
    }
    levels_.resize(level);
}

void MomentPyramid::add(std::int32_t column, std::int32_t row, double x, double y) {
    change(column, row, x, y, 1.0);
}

void MomentPyramid::subtract(std::int32_t column, std::int32_t row, double x, double y) {
    change(column, row, x, y, -1.0);
}

void MomentPyramid::change(std::int32_t column, std::int32_t row, double x, double y, double sign) {
    const double square = x * x + y * y;
    for (Level& l : levels_) {
        // At level k the block is (column >> k, row >> k), since both are halved after each level.
        Moments& m = l.blocks[static_cast<std::size_t>(row) * l.width + column];
        if (sign > 0.0) {
            ++m.count;
        } else {
            --m.count;
        }
        if (m.count == 0) {
            m = Moments();  // empty again: the sums are exactly zero
        } else {
            m.sumX += sign * x;
            m.sumY += sign * y;
            m.sumSquares += sign * square;
            // The bound only grows with each change and drops back to zero only when the block
            // empties.
            m.error += roundoff * (std::fabs(m.sumX) + std::fabs(m.sumY) + std::fabs(m.sumSquares) +
                                   2.0 * square);
        }
        column /= 2;
        row /= 2;
    }
}

// With c the centroid and m the count: the sum is at least m |c - p| (triangle inequality)
// and at most m sqrt(mean squared distance) (Cauchy-Schwarz).
DistanceSumBounds distanceSumBounds(const MomentPyramid::Moments& m, double x, double y) {
    // count must be nonzero, or these divisions are by zero.
    const double count = m.count;
    const double cx = m.sumX / count;
    const double cy = m.sumY / count;
    const double toCentroid = std::sqrt((cx - x) * (cx - x) + (cy - y) * (cy - y));
    const double low = std::max(0.0, count * toCentroid * (1.0 - 4.0 * roundoff) - 2.0 * m.error);

    const double crossTerms = 2.0 * (x * m.sumX + y * m.sumY);
    // The mean of |q - p|² over the members q, expanded as (Σ|q|² - 2 p·Σq)/n + |p|², so it needs
    // only the stored sums.
    const double meanSquare = (m.sumSquares - crossTerms) / count + (x * x + y * y);
    const double slack =
        m.error * (1.0 + 2.0 * (std::fabs(x) + std::fabs(y))) / count +
        8.0 * roundoff *
            ((std::fabs(m.sumSquares) + std::fabs(crossTerms)) / count + x * x + y * y);
    const double high =
        count * std::sqrt(std::max(0.0, meanSquare + slack)) * (1.0 + 4.0 * roundoff);
    return {low, std::max(low, high)};
}
