#pragma once

#include <cstdint>

// A grid of square cells laid over a rectangle. Points outside it belong to the nearest edge
// cell, so every point has a cell; the lines between cells (columnEdge(), rowEdge()) bound
// every point of a cell except on the grid's outer edges, where the cell reaches to infinity.
struct GridGeometry {
    double originX = 0.0;
    double originY = 0.0;
    double cellSize = 1.0;
    std::int32_t width = 1;
    std::int32_t height = 1;

    // About `cells` cells covering the box from (x0, y0) to (x1, y1).
    static GridGeometry covering(double x0, double y0, double x1, double y1, std::uint32_t cells);

    std::int32_t column(double x) const { return clampedIndex((x - originX) / cellSize, width); }
    std::int32_t row(double y) const { return clampedIndex((y - originY) / cellSize, height); }
    std::uint32_t cell(std::int32_t column, std::int32_t row) const {
        return static_cast<std::uint32_t>(row) * static_cast<std::uint32_t>(width) +
               static_cast<std::uint32_t>(column);
    }
    std::uint32_t cellCount() const {
        return static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height);
    }
    // The line between column c - 1 and column c, and between row r - 1 and row r.
    double columnEdge(std::int32_t c) const { return originX + c * cellSize; }
    double rowEdge(std::int32_t r) const { return originY + r * cellSize; }

private:
    // Truncation is the floor here: the offset is not negative.
    static std::int32_t clampedIndex(double offset, std::int32_t count) {
        if (!(offset >= 0.0))
            return 0;
        if (offset >= static_cast<double>(count - 1))
            return count - 1;
        return static_cast<std::int32_t>(offset);
    }
};
