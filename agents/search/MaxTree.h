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
    void repairAbove(std::uint32_t node);
    bool play(std::uint32_t node);

    std::uint32_t leaves_ = 0;
    std::vector<float> value_;
    std::vector<std::uint32_t> slot_;
};
