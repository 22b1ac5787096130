#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Vector3.h"

class SpatialSet;

// Finds the band of the human mood ladder (edges at 200, 300, 500 and 600 pixels) in which
// the average distance from a point to the members of some sets lies, without adding up
// every distance: bounds from the moments of large blocks decide most cases at once, and the
// widest blocks are split (down to exact sums over single cells) only while the bounds still
// reach across an edge.
class DistanceBands {
public:
    // A value inside the band of the average that the whole-list walk computes: the average
    // itself when the bounds meet, else a point between them. NaN when the sets are empty;
    // nullopt when even the exact sums lie too close to an edge to tell.
    std::optional<float> averageWithinBand(const SpatialSet* const* sets, int setCount,
                                           const Vector3& from);

private:
    struct Block {
        double low;
        double high;
        const SpatialSet* set;
        std::int32_t level;
        std::int32_t column;
        std::int32_t row;
    };

    void push(const SpatialSet& set, std::int32_t level, std::int32_t column, std::int32_t row,
              const Vector3& from, double& low, double& high);
    static double exactSum(const SpatialSet& set, std::int32_t column, std::int32_t row,
                           const Vector3& from);

    std::vector<Block> open_;
};
