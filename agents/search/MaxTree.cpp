#include "agents/search/MaxTree.h"

#include <limits>

namespace {
constexpr float empty = -std::numeric_limits<float>::infinity();
}

void MaxTree::reset(std::uint32_t slots) {
    leaves_ = 1;
    while (leaves_ < slots)
        leaves_ *= 2;
    value_.assign(leaves_, empty);
    winner_.assign(leaves_, 0);
    rebuild();
}

void MaxTree::rebuild() {
    for (std::uint32_t node = leaves_ - 1; node >= 1; --node)
        play(node);
}

void MaxTree::set(std::uint32_t slot, float value) {
    grow(slot);
    value_[slot] = value;
    repairAbove(slot);
}

void MaxTree::clear(std::uint32_t slot) {
    if (slot >= leaves_)
        return;
    value_[slot] = empty;
    repairAbove(slot);
}

std::uint32_t MaxTree::best() const {
    const std::uint32_t slot = leaves_ == 1 ? 0 : winner_[1];
    return value_[slot] == empty ? none : slot;
}

// Doubles the leaves until `slot` fits; the old leaves keep their values.
void MaxTree::grow(std::uint32_t slot) {
    if (slot < leaves_)
        return;
    std::vector<float> old(value_);
    reset(slot + 1);
    for (std::uint32_t i = 0; i < old.size(); ++i)
        value_[i] = old[i];
    rebuild();
}

// Stops where a match comes out as before and its winner is not the changed slot: nothing
// above it changes either.
void MaxTree::repairAbove(std::uint32_t slot) {
    for (std::uint32_t node = (leaves_ + slot) / 2; node >= 1; node /= 2) {
        const std::uint32_t before = winner_[node];
        play(node);
        if (winner_[node] == before && before != slot)
            return;
    }
}

// The left side wins ties: it holds the lower slots.
void MaxTree::play(std::uint32_t node) {
    const std::uint32_t left = winnerBelow(2 * node);
    const std::uint32_t right = winnerBelow(2 * node + 1);
    winner_[node] = value_[right] > value_[left] ? right : left;
}
