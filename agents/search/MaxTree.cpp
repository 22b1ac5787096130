#include "agents/search/MaxTree.h"

#include <limits>

namespace {
constexpr float empty = -std::numeric_limits<float>::infinity();
}

void MaxTree::reset(std::uint32_t slots) {
    const std::uint32_t blocks = (slots + blockSize - 1) / blockSize;
    value_.assign(blocks * blockSize, empty);
    blockWinner_.assign(blocks, none);
    for (std::uint32_t block = 0; block < blocks; ++block)
        blockWinner_[block] = block * blockSize;
    rebuild();
}

// A tree whose leaves hold every block.
void MaxTree::rebuild() {
    leaves_ = 1;
    while (leaves_ < blockWinner_.size())
        leaves_ *= 2;
    winner_.assign(leaves_, none);
    for (std::uint32_t node = leaves_ - 1; node >= 1; --node)
        play(node);
}

void MaxTree::set(std::uint32_t slot, float value) {
    grow(slot);
    value_[slot] = value;
    changed(slot);
}

void MaxTree::clear(std::uint32_t slot) {
    if (slot >= value_.size())
        return;
    value_[slot] = empty;
    changed(slot);
}

std::uint32_t MaxTree::best() const {
    const std::uint32_t slot = winnerBelow(1);
    return slot == none || value_[slot] == empty ? none : slot;
}

float MaxTree::valueOf(std::uint32_t slot) const {
    return slot < value_.size() ? value_[slot] : empty;
}

// Whole blocks until `slot` fits, and a tree over them; the old values stay.
void MaxTree::grow(std::uint32_t slot) {
    if (slot < value_.size())
        return;
    const std::uint32_t blocks = slot / blockSize + 1;
    const auto known = static_cast<std::uint32_t>(blockWinner_.size());
    value_.resize(blocks * blockSize, empty);
    blockWinner_.resize(blocks, none);
    for (std::uint32_t block = known; block < blocks; ++block)
        blockWinner_[block] = block * blockSize;
    if (blocks > leaves_) {
        rebuild();
    } else {
        for (std::uint32_t block = known; block < blocks; ++block)
            changed(block * blockSize);
    }
}

// The first of the highest values of the block.
std::uint32_t MaxTree::blockWinner(std::uint32_t block) const {
    const std::uint32_t first = block * blockSize;
    std::uint32_t best = first;
    for (std::uint32_t slot = first + 1; slot < first + blockSize; ++slot) {
        if (value_[slot] > value_[best])
            best = slot;
    }
    return best;
}

// Stops where a match comes out as before and its winner is not the changed slot: nothing
// above it changes either.
void MaxTree::changed(std::uint32_t slot) {
    const std::uint32_t block = slot / blockSize;
    const std::uint32_t before = blockWinner_[block];
    blockWinner_[block] = blockWinner(block);
    if (blockWinner_[block] == before && before != slot)
        return;
    for (std::uint32_t node = (leaves_ + block) / 2; node >= 1; node /= 2) {
        const std::uint32_t was = winner_[node];
        play(node);
        if (winner_[node] == was && was != slot)
            return;
    }
}

// The left side wins ties: it holds the lower slots.
void MaxTree::play(std::uint32_t node) {
    const std::uint32_t left = winnerBelow(2 * node);
    const std::uint32_t right = winnerBelow(2 * node + 1);
    winner_[node] = beats(right, left) ? right : left;
}
