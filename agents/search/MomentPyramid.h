#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Count, sums of x, y and x² + y² of the points in every cell of a grid and in every block of
// 2^k by 2^k cells above it, up to one block holding everything. Coordinates are relative to
// the grid's origin. The sums are doubles kept up by adding and subtracting points, so each
// carries a bound on its accumulated rounding error.
class MomentPyramid {
public:
    struct Moments {
        std::uint32_t count = 0;
        double sumX = 0.0;
        double sumY = 0.0;
        double sumSquares = 0.0;
        // Bounds the rounding error of each of the three sums.
        double error = 0.0;
    };

    // Empties every cell and block; cells are then filled by addToCell() and sumLevels() fills
    // the blocks from them, or each point goes in with add().
    void reset(std::int32_t width, std::int32_t height);
    void addToCell(std::int32_t column, std::int32_t row, double x, double y);
    void sumLevels();
    void add(std::int32_t column, std::int32_t row, double x, double y);
    void subtract(std::int32_t column, std::int32_t row, double x, double y);
    // A point moved from (x0, y0) to (x1, y1) within the cell.
    void shift(std::int32_t column, std::int32_t row, double x0, double y0, double x1, double y1);

    // Fetching ahead, changing nothing, the blocks of the lowest levels that a change at
    // (column, row) will change.
    void prefetch(std::int32_t column, std::int32_t row) const {
        for (std::size_t level = 0; level < levels_.size() && level < 2; ++level) {
            const Level& l = levels_[level];
            __builtin_prefetch(&l.blocks[l.indexOf(column >> level, row >> level)]);
        }
    }

    // Level 0 holds the cells; the top level has a single block.
    std::int32_t topLevel() const { return static_cast<std::int32_t>(levels_.size()) - 1; }
    std::int32_t width(std::int32_t level) const {
        return levels_[static_cast<std::size_t>(level)].width;
    }
    std::int32_t height(std::int32_t level) const {
        return levels_[static_cast<std::size_t>(level)].height;
    }
    const Moments& at(std::int32_t level, std::int32_t column, std::int32_t row) const {
        const Level& l = levels_[static_cast<std::size_t>(level)];
        return l.blocks[l.indexOf(column, row)];
    }

private:
    struct Level {
        std::int32_t width;
        std::int32_t height;
        std::vector<Moments> blocks;
        // Multiplied out in size_t: a grid may have more cells than an int counts.
        std::size_t indexOf(std::int32_t column, std::int32_t row) const {
            return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(column);
        }
    };

    void change(std::int32_t column, std::int32_t row, double x, double y, double sign,
                std::size_t toLevel);
    static void addTo(Moments& m, double x, double y, double square, double sign);
    static void addBlock(Moments& into, const Moments& block);

    std::vector<Level> levels_;
};

// Lower and upper bounds on the sum of the distances from (x, y) to the points of a block.
struct DistanceSumBounds {
    double low;
    double high;
};
DistanceSumBounds distanceSumBounds(const MomentPyramid::Moments& m, double x, double y);
