#include "agents/search/DistanceBands.h"

#include <algorithm>
#include <limits>

#include "agents/search/AgentGrid.h"
#include "agents/search/MoodLadder.h"

namespace {

// Covers the rounding of each single-precision distance (a few parts in 1e7), of the double
// running sum and of the final single-precision average.
constexpr double relativeMargin = 1e-6;
constexpr double absoluteMargin = 1e-7;

bool straddlesEdge(double low, double high, const MoodLadder& ladder) {
    for (double edge : edgesOf(ladder)) {
        if (low <= edge && edge <= high)
            return true;
    }
    return false;
}

// Orders the heap of open blocks: the widest bounds come out first.
constexpr auto narrower = [](const auto& a, const auto& b) {
    return a.high - a.low < b.high - b.low;
};

}  // namespace

std::optional<float> DistanceBands::moodStep(AgentGrid& grid, const std::uint8_t* tags,
                                             int tagCount, const Vector3& from,
                                             const MoodLadder& ladder) {
    double count = 0.0;
    for (int i = 0; i < tagCount; ++i)
        count += grid.count(tags[i]);
    if (count == 0.0)
        return ::moodStep(std::numeric_limits<float>::quiet_NaN(), ladder);

    grid.takeMoments();
    open_.clear();
    double low = 0.0;
    double high = 0.0;
    for (int i = 0; i < tagCount; ++i)
        push(grid, tags[i], grid.moments(tags[i]).topLevel(), 0, 0, from, low, high);
    for (;;) {
        const double lowAverage = low / count * (1.0 - relativeMargin) - absoluteMargin;
        const double highAverage = high / count * (1.0 + relativeMargin) + absoluteMargin;
        if (!straddlesEdge(lowAverage, highAverage, ladder)) {
            return ::moodStep(static_cast<float>(0.5 * (lowAverage + highAverage)), ladder);
        }
        if (open_.empty())
            return std::nullopt;

        std::pop_heap(open_.begin(), open_.end(), narrower);
        const Block widest = open_.back();
        open_.pop_back();
        low -= widest.low;
        high -= widest.high;
        if (widest.level == 0) {
            const double sum = exactSum(grid, widest.tag, widest.column, widest.row, from);
            low += sum;
            high += sum;
            continue;
        }
        const MomentPyramid& m = grid.moments(widest.tag);
        const std::int32_t level = widest.level - 1;
        for (std::int32_t row = 2 * widest.row; row <= 2 * widest.row + 1; ++row) {
            for (std::int32_t column = 2 * widest.column; column <= 2 * widest.column + 1;
                 ++column) {
                if (column < m.width(level) && row < m.height(level)) {
                    push(grid, widest.tag, level, column, row, from, low, high);
                }
            }
        }
    }
}

void DistanceBands::push(const AgentGrid& grid, std::uint8_t tag, std::int32_t level,
                         std::int32_t column, std::int32_t row, const Vector3& from, double& low,
                         double& high) {
    const MomentPyramid::Moments& m = grid.moments(tag).at(level, column, row);
    if (m.count == 0)
        return;
    const GridGeometry& g = grid.geometry();
    const DistanceSumBounds b = distanceSumBounds(m, from.x - g.originX, from.y - g.originY);
    low += b.low;
    high += b.high;
    open_.push_back({b.low, b.high, tag, level, column, row});
    std::push_heap(open_.begin(), open_.end(), narrower);
}

// The same single-precision distances as the whole-list walk, added in double.
double DistanceBands::exactSum(const AgentGrid& grid, std::uint8_t tag, std::int32_t column,
                               std::int32_t row, const Vector3& from) {
    double sum = 0.0;
    grid.forEachInMomentCell(column, row, [&](const AgentGrid::Member& m) {
        if (m.tag == tag)
            sum += static_cast<double>((Vector3(m.x, m.y, 0.0f) - from).length());
    });
    return sum;
}
