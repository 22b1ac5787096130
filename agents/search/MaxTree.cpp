#include "agents/search/MaxTree.h"

#include <limits>

namespace {
constexpr float empty = -std::numeric_limits<float>::infinity();
}

void MaxTree::reset(std::uint32_t slots) {
    leaves_ = 1;
    while (leaves_ < slots)
        leaves_ *= 2;
    value_.assign(2 * leaves_, empty);
    slot_.resize(2 * leaves_);
    for (std::uint32_t i = 0; i < leaves_; ++i)
        slot_[leaves_ + i] = i;
    rebuild();
}

void MaxTree::rebuild() {
    for (std::uint32_t node = leaves_ - 1; node >= 1; --node)
        play(node);
}

void MaxTree::set(std::uint32_t slot, float value) {
    grow(slot);
    value_[leaves_ + slot] = value;
    repairAbove(leaves_ + slot);
}

void MaxTree::clear(std::uint32_t slot) {
    if (slot >= leaves_)
        return;
    value_[leaves_ + slot] = empty;
    repairAbove(leaves_ + slot);
}

std::uint32_t MaxTree::best() const {
    return value_[1] == empty ? none : slot_[1];
}

// Doubles the leaves until `slot` fits; the old leaves keep their values.
void MaxTree::grow(std::uint32_t slot) {
    if (slot < leaves_)
        return;
    std::vector<float> old(value_.begin() + leaves_, value_.end());
    reset(slot + 1);
    for (std::uint32_t i = 0; i < old.size(); ++i)
        value_[leaves_ + i] = old[i];
    rebuild();
}

// Stops where a match comes out as before: nothing above it changes either.
void MaxTree::repairAbove(std::uint32_t node) {
    for (node /= 2; node >= 1; node /= 2) {
        if (!play(node))
            return;
    }
}

// The left side wins ties: it holds the lower slots. Tells whether the result changed.
bool MaxTree::play(std::uint32_t node) {
    const std::uint32_t left = 2 * node;
    const std::uint32_t winner = value_[left + 1] > value_[left] ? left + 1 : left;
    if (value_[node] == value_[winner] && slot_[node] == slot_[winner])
        return false;
    value_[node] = value_[winner];
    slot_[node] = slot_[winner];
    return true;
}
