#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "agents/GrowingArray.h"
#include "agents/Human.h"
#include "agents/World.h"
#include "agents/Zombie.h"

namespace {

Human* human(float x) {
    return Human::starting(0, Vector3(x, 0.0f, 0.0f));
}

std::vector<float> xs(const World& world) {
    std::vector<float> result;
    for (const Agent* agent : world)
        result.push_back(agent->position.x);
    return result;
}

// As a list's walk does, a walk of the world goes on over agents appended while it runs, even
// one that took end() before they came; a place stays valid as the world grows.
TEST(World, WalksGoOnOverAgentsAppendedMeanwhile) {
    World world;
    world.push_back(human(1.0f));
    world.push_back(human(2.0f));
    std::vector<float> seen;
    const World::const_iterator end = world.end();
    for (auto it = world.begin(); it != end; ++it) {
        seen.push_back((*it)->position.x);
        if (world.size() < 200)
            world.push_back(human(static_cast<float>(world.size() + 1)));
    }
    ASSERT_EQ(seen.size(), 200u);
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], static_cast<float>(i + 1));

    const auto second = std::next(world.begin());
    world.push_back(human(201.0f));
    EXPECT_EQ((*second)->position.x, 2.0f);
    EXPECT_EQ((*std::prev(world.end()))->position.x, 201.0f);
    EXPECT_EQ(world.back(), world[200]);
    EXPECT_EQ(world.front()->position.x, 1.0f);
    EXPECT_EQ(std::next(world.begin(), 201), world.end());
}

TEST(World, SpliceMovesEveryAgentInOrderToTheEnd) {
    World world;
    World other;
    world.push_back(human(1.0f));
    other.push_back(human(2.0f));
    other.push_back(Zombie::fresh(Vector3(3.0f, 0.0f, 0.0f)));
    world.splice(world.end(), other);
    EXPECT_EQ(xs(world), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(other.begin(), other.end());
    other.push_back(human(4.0f));
    EXPECT_THROW(world.splice(world.begin(), other), std::logic_error);
    EXPECT_EQ(other.size(), 1u);
}

// Across the size from which an array takes pages of its own, and back on the heap after a
// release, what it held stays as it was.
TEST(GrowingArray, KeepsItsValuesAsItGrows) {
    GrowingArray<std::uint64_t> values;
    for (std::uint64_t i = 0; i < 3000000; ++i) {
        values.push_back(i * 7);
        if (i % 700001 == 0) {
            GrowingArray<std::uint64_t> moved(std::move(values));
            values = std::move(moved);
        }
    }
    values.resize(3100000, 5);
    bool same = true;
    for (std::uint64_t i = 0; i < 3000000; ++i)
        same = same && values[i] == i * 7;
    EXPECT_TRUE(same);
    EXPECT_EQ(values[3099999], 5u);
    values.release();
    EXPECT_TRUE(values.empty());
    values.assign(10, 3);
    EXPECT_EQ(values.size(), 10u);
    EXPECT_EQ(values.back(), 3u);
}

}  // namespace
