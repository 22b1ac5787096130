#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "agents/ModelParams.h"
#include "math/Vector3.h"

class AgentGrid;

// Finds the band of a human mood ladder (MoodLadder.h) in which the average distance from a
// point to the members of a grid with some tags lies, without adding up every distance: bounds
// from the moments of large blocks decide most cases at once, and the widest blocks are split
// (down to exact sums over single cells) only while the bounds still reach across an edge.
class DistanceBands {
public:
    // The step on `ladder` of the average that the whole-list walk computes; nullopt when even
    // the exact sums lie too close to an edge to tell. Takes the grid's moments if it has not
    // yet. Nothing of the ladder is kept from one call to the next.
    std::optional<float> moodStep(AgentGrid& grid, const std::uint8_t* tags, int tagCount,
                                  const Vector3& from, const MoodLadder& ladder = MoodLadder());

private:
    struct Block {
        double low;
        double high;
        std::uint8_t tag;
        std::int32_t level;
        std::int32_t column;
        std::int32_t row;
    };

    void push(const AgentGrid& grid, std::uint8_t tag, std::int32_t level, std::int32_t column,
              std::int32_t row, const Vector3& from, double& low, double& high);
    static double exactSum(const AgentGrid& grid, std::uint8_t tag, std::int32_t column,
                           std::int32_t row, const Vector3& from);

    std::vector<Block> open_;
};
