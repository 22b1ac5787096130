#pragma once

#include <cstdint>
#include <memory>

#include "run/AgentColumns.h"

// Every agent's fields as columns (AgentColumns.h) in memory of their own, filled from a world.
class OwnedAgentColumns {
public:
    explicit OwnedAgentColumns(const World& world);
    std::size_t size() const { return size_; }
    const AgentColumns& operator*() const { return columns_; }
    const AgentColumns* operator->() const { return &columns_; }

private:
    static constexpr int floatColumns = 16;

    std::size_t size_;
    std::unique_ptr<std::uint8_t[]> classes_;
    std::unique_ptr<std::int32_t[]> kinds_;
    std::unique_ptr<std::int32_t[]> genders_;
    std::unique_ptr<bool[]> alive_;
    std::unique_ptr<bool[]> fleeing_;
    std::unique_ptr<float[]> floats_[floatColumns];
    std::unique_ptr<std::int64_t[]> targets_;
    AgentColumns columns_;
};
