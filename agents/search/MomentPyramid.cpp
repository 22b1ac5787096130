#include "agents/search/MomentPyramid.h"

#include <algorithm>
#include <cmath>

namespace {
// Twice the unit roundoff of a double, for a safe margin on every bound.
constexpr double roundoff = 2.220446049250313e-16;
}  // namespace

void MomentPyramid::reset(std::int32_t width, std::int32_t height) {
    std::size_t level = 0;
    for (;;) {
        if (levels_.size() <= level)
            levels_.emplace_back();
        Level& l = levels_[level];
        l.width = width;
        l.height = height;
        l.blocks.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                        Moments());
        ++level;
        if (width == 1 && height == 1)
            break;
        width = (width + 1) / 2;
        height = (height + 1) / 2;
    }
    levels_.resize(level);
}

void MomentPyramid::add(std::int32_t column, std::int32_t row, double x, double y) {
    change(column, row, x, y, 1.0, levels_.size());
}

void MomentPyramid::subtract(std::int32_t column, std::int32_t row, double x, double y) {
    change(column, row, x, y, -1.0, levels_.size());
}

void MomentPyramid::addToCell(std::int32_t column, std::int32_t row, double x, double y) {
    change(column, row, x, y, 1.0, 1);
}

void MomentPyramid::sumLevels() {
    for (std::size_t level = 1; level < levels_.size(); ++level) {
        const Level& below = levels_[level - 1];
        Level& l = levels_[level];
        for (std::int32_t row = 0; row < below.height; ++row) {
            for (std::int32_t column = 0; column < below.width; ++column) {
                addBlock(l.blocks[l.indexOf(column / 2, row / 2)],
                         below.blocks[below.indexOf(column, row)]);
            }
        }
    }
}

// Every block that holds the point holds it still: its sums shift.
void MomentPyramid::shift(std::int32_t column, std::int32_t row, double x0, double y0, double x1,
                          double y1) {
    const double square0 = x0 * x0 + y0 * y0;
    const double square1 = x1 * x1 + y1 * y1;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double dSquare = square1 - square0;
    const double termError =
        std::fabs(x0) + std::fabs(x1) + std::fabs(y0) + std::fabs(y1) + 2.0 * (square0 + square1);
    for (std::size_t level = 0; level < levels_.size(); ++level) {
        Level& l = levels_[level];
        Moments& m = l.blocks[l.indexOf(column >> level, row >> level)];
        m.sumX += dx;
        m.sumY += dy;
        m.sumSquares += dSquare;
        m.error += roundoff *
                   (std::fabs(m.sumX) + std::fabs(m.sumY) + std::fabs(m.sumSquares) + termError);
    }
}

// The point enters or leaves the blocks of the levels below `toLevel`.
void MomentPyramid::change(std::int32_t column, std::int32_t row, double x, double y, double sign,
                           std::size_t toLevel) {
    const double square = x * x + y * y;
    for (std::size_t level = 0; level < toLevel; ++level) {
        Level& l = levels_[level];
        addTo(l.blocks[l.indexOf(column >> level, row >> level)], x, y, square, sign);
    }
}

void MomentPyramid::addTo(Moments& m, double x, double y, double square, double sign) {
    if (sign > 0.0) {
        ++m.count;
    } else {
        --m.count;
    }
    if (m.count == 0) {
        m = Moments();  // empty again: the sums are exactly zero
        return;
    }
    m.sumX += sign * x;
    m.sumY += sign * y;
    m.sumSquares += sign * square;
    m.error += roundoff * (std::fabs(m.sumX) + std::fabs(m.sumY) + std::fabs(m.sumSquares) +
                           std::fabs(x) + std::fabs(y) + 2.0 * square);
}

void MomentPyramid::addBlock(Moments& into, const Moments& block) {
    if (block.count == 0)
        return;
    into.count += block.count;
    into.sumX += block.sumX;
    into.sumY += block.sumY;
    into.sumSquares += block.sumSquares;
    into.error += block.error + roundoff * (std::fabs(into.sumX) + std::fabs(into.sumY) +
                                            std::fabs(into.sumSquares));
}

// With c the centroid and m the count: the sum is at least m |c - p| (triangle inequality)
// and at most m sqrt(mean squared distance) (Cauchy-Schwarz).
DistanceSumBounds distanceSumBounds(const MomentPyramid::Moments& m, double x, double y) {
    const double count = m.count;
    const double cx = m.sumX / count;
    const double cy = m.sumY / count;
    const double toCentroid = std::sqrt((cx - x) * (cx - x) + (cy - y) * (cy - y));
    const double low = std::max(0.0, count * toCentroid * (1.0 - 4.0 * roundoff) - 2.0 * m.error);

    const double crossTerms = 2.0 * (x * m.sumX + y * m.sumY);
    const double meanSquare = (m.sumSquares - crossTerms) / count + (x * x + y * y);
    const double slack =
        m.error * (1.0 + 2.0 * (std::fabs(x) + std::fabs(y))) / count +
        8.0 * roundoff *
            ((std::fabs(m.sumSquares) + std::fabs(crossTerms)) / count + x * x + y * y);
    const double high =
        count * std::sqrt(std::max(0.0, meanSquare + slack)) * (1.0 + 4.0 * roundoff);
    return {low, std::max(low, high)};
}
