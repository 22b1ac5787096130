/*
 * Checks the starting population: its size, the order of zombies then humans, every field each
 * agent starts with, and where agents are placed. Positions come from a number source that is
 * drawn twice per agent, first for y and then for x, each reduced modulo the window size.
 * outbreak::start runs this with std::rand under a given seed. The tests replay those draws or
 * pass a counting generator to addStartingPopulation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "agents/Human.h"
#include "agents/Population.h"
#include "agents/World.h"
#include "agents/Zombie.h"
#include "tests/support/OutbreakStates.h"
#include "tests/support/WorldHash.h"

namespace {

// A fixed seed makes outbreak::start repeatable, and the position test reseeds std::rand with it
// to replay the same draws.
constexpr unsigned seed = 20240611u;

TEST(StartingPopulation, TwentyZombiesThenThirtyFiveHumans) {
    World world;
    outbreak::start(world, seed);
    ASSERT_EQ(world.size(), 55u);

    int index = 0;
    int genders[2] = {0, 0};
    for (const Agent* agent : world) {
        SCOPED_TRACE(index);
        EXPECT_EQ(agent->heading.x, 0.0f);
        EXPECT_EQ(agent->heading.y, 1.0f);
        EXPECT_EQ(agent->heading.z, 0.0f);
        EXPECT_EQ(agent->target, nullptr);
        EXPECT_TRUE(agent->alive);
        EXPECT_FALSE(agent->fleeing);
        EXPECT_EQ(agent->timer, 0.0f);
        if (index < 20) {
            const auto* z = dynamic_cast<const Zombie*>(agent);
            ASSERT_NE(z, nullptr);
            EXPECT_EQ(z->kind, zombieKind);
            EXPECT_EQ(z->hunger, 50.0f);
            EXPECT_EQ(z->health, 120.0f);
            EXPECT_EQ(z->speed, 20.0f);
            EXPECT_EQ(z->strength, 20.0f);
        } else {
            const auto* h = dynamic_cast<const Human*>(agent);
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(h->kind, humanKind);
            // Genders alternate from 0 over 35 humans, which gives 18 of gender 0 and 17 of gender
            // 1.
            EXPECT_EQ(h->gender, (index - 20) % 2);
            EXPECT_EQ(h->courage, 50.0f);
            EXPECT_EQ(h->hornyness, 50.0f);
            EXPECT_EQ(h->health, 100.0f);
            EXPECT_EQ(h->speed, 45.0f);
            EXPECT_EQ(h->strength, 15.0f);
            ++genders[h->gender];
        }
        ++index;
    }
    EXPECT_EQ(genders[0], 18);
    EXPECT_EQ(genders[1], 17);
}

TEST(StartingPopulation, EachAgentDrawsItsYBeforeItsX) {
    World world;
    outbreak::start(world, seed);

    // Reseeding replays the draws: y is taken modulo 768, then x modulo 1024, for each agent in
    // world order.
    std::srand(seed);
    for (const Agent* agent : world) {
        const int y = std::rand() % 768;
        const int x = std::rand() % 1024;
        EXPECT_EQ(agent->position.x, static_cast<float>(x));
        EXPECT_EQ(agent->position.y, static_cast<float>(y));
        EXPECT_EQ(agent->position.z, 0.0f);
    }
}

TEST(StartingPopulation, PositionsAreWholePixelsInsideTheWindow) {
    World world;
    int next = 1000;
    addStartingPopulation(world, 800, 600, [&next] { return next++; });
    // 55 agents use two numbers each, so the counter goes from 1000 to 1110.
    EXPECT_EQ(next, 1110);  // two numbers per agent
    int i = 0;
    for (const Agent* agent : world) {
        // Agent i gets y = (1000 + 2i) mod 600 and x = (1001 + 2i) mod 800. For agent 0 that gives
        // y 400 and x 201.
        EXPECT_EQ(agent->position.y, static_cast<float>((1000 + 2 * i) % 600)) << i;
        EXPECT_EQ(agent->position.x, static_cast<float>((1001 + 2 * i) % 800)) << i;
        ++i;
    }
}

TEST(StartingPopulation, StaysInRangeForAnySeed) {
    for (unsigned s : {1u, 2u, 77u, 4096u}) {
        World world;
        outbreak::start(world, s);
        for (const Agent* agent : world) {
            const Vector3 p = agent->position;
            // Remainders of whole numbers keep x in 0..1023 and y in 0..767, with no fractional
            // part.
            EXPECT_TRUE(p.x >= 0.0f && p.x <= 1023.0f && p.x == std::floor(p.x)) << p.x;
            EXPECT_TRUE(p.y >= 0.0f && p.y <= 767.0f && p.y == std::floor(p.y)) << p.y;
            EXPECT_EQ(p.z, 0.0f);
        }
    }
}

}  // namespace
