#pragma once

#include <cstdint>
#include <vector>

// The highest value over numbered slots, the lowest slot among equal values: the answer of a
// walk in slot order that replaces its best only on a strictly higher value. A tournament
// tree: changing one slot costs a walk to the root, the answer is read at the root. Values
// must be finite; a slot without a value never wins.
class MaxTree {
public:
    static constexpr std::uint32_t none = UINT32_MAX;

    // Forgets every value and makes room for `slots` slots.
    void reset(std::uint32_t slots);
    void set(std::uint32_t slot, float value);
    void clear(std::uint32_t slot);
    std::uint32_t best() const;

private:
    void grow(std::uint32_t slot);
    void rebuild();
    void repairAbove(std::uint32_t slot);
    void play(std::uint32_t node);
    // Nodes are numbered from the root, 1, down to the leaves, leaves_ + slot.
    std::uint32_t winnerBelow(std::uint32_t node) const {
        return node >= leaves_ ? node - leaves_ : winner_[node];
    }

    std::uint32_t leaves_ = 0;
    // Values are kept by slot, and each match above the leaves keeps only the slot that won
    // it: half the memory of keeping the value at every node too.
    std::vector<float> value_;
    std::vector<std::uint32_t> winner_;  // by node below leaves_; node 0 unused
};
