#pragma once

#include <cstdint>

#include "agents/GrowingArray.h"

// The highest value over numbered slots, the lowest slot among equal values: the answer of a
// walk in slot order that replaces its best only on a strictly higher value. Values are kept
// by slot, in blocks of 16 (one line of memory), each block knows its winner, and a tournament
// tree over the blocks keeps only the winning slot of each match: changing one slot costs a
// look over its block and a walk to the root, the answer is read at the root, and the tree
// takes little more memory than the values. Values must be finite; a slot without a value
// never wins.
class MaxTree {
public:
    static constexpr std::uint32_t none = UINT32_MAX;

    // Forgets every value and makes room for `slots` slots.
    void reset(std::uint32_t slots);
    void set(std::uint32_t slot, float value);
    void clear(std::uint32_t slot);
    std::uint32_t best() const;
    // The slot's value; minus infinity when it has none.
    float valueOf(std::uint32_t slot) const;

private:
    static constexpr std::uint32_t blockSize = 16;

    void grow(std::uint32_t slot);
    void rebuild();
    void changed(std::uint32_t slot);
    std::uint32_t blockWinner(std::uint32_t block) const;
    void play(std::uint32_t node);
    // The slots that won below a node; none beyond the last block.
    std::uint32_t winnerBelow(std::uint32_t node) const {
        if (node < leaves_)
            return winner_[node];
        const std::uint32_t block = node - leaves_;
        return block < blockWinner_.size() ? blockWinner_[block] : none;
    }
    bool beats(std::uint32_t a, std::uint32_t b) const {
        return a != none && (b == none || value_[a] > value_[b]);
    }

    // Nodes are numbered from the root, 1, down to the leaves, leaves_ + block.
    std::uint32_t leaves_ = 1;
    GrowingArray<float> value_;               // by slot, whole blocks
    GrowingArray<std::uint32_t> blockWinner_;  // by block
    GrowingArray<std::uint32_t> winner_;       // by node below leaves_; node 0 unused
};
