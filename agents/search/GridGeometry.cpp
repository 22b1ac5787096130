#include "agents/search/GridGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double maxSide = 16384.0;
}

GridGeometry GridGeometry::covering(double x0, double y0, double x1, double y1,
                                    std::uint32_t cells) {
    GridGeometry g;
    g.originX = x0;
    g.originY = y0;
    const double width = std::max(x1 - x0, 1.0);
    const double height = std::max(y1 - y0, 1.0);
    g.cellSize = std::sqrt(width * height / std::max<double>(cells, 1.0));
    // Long thin boxes: no side gets more cells than the budget allows.
    g.cellSize = std::max({g.cellSize, width / maxSide, height / maxSide,
                           std::max(width, height) / std::max<double>(cells, 1.0)});
    g.width = static_cast<std::int32_t>(std::min(std::floor(width / g.cellSize) + 1.0, maxSide));
    g.height = static_cast<std::int32_t>(std::min(std::floor(height / g.cellSize) + 1.0, maxSide));
    return g;
}
