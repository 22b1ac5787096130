#include <gtest/gtest.h>

#include "agents/Human.h"
#include "agents/World.h"
#include "agents/Zombie.h"
#include "run/PopulationCounts.h"

namespace {

Human* human(World& world, int gender) {
    auto* h = new Human(gender, 50.0f, 50.0f, Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f),
                        100.0f, 45.0f, 15.0f);
    world.push_back(h);
    return h;
}

Zombie* zombie(World& world) {
    auto* z = new Zombie(50.0f, Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), 120.0f, 20.0f,
                         20.0f);
    world.push_back(z);
    return z;
}

// A world after some history: two starting zombies, three starting humans, then a birth,
// a death, a rising and a destroyed zombie.
TEST(PopulationCounts, TellsEveryRecordByItsClassAndState) {
    World world;
    zombie(world);
    Zombie* destroyed = zombie(world);
    human(world, 0);
    Human* risen = human(world, 1);
    Human* waiting = human(world, 0);
    human(world, 1);  // born
    zombie(world);    // risen from `risen`
    destroyed->alive = false;
    risen->alive = false;
    risen->kind = zombieKind;
    waiting->alive = false;

    PopulationCounts counts = countPopulation(world, PopulationSize{2, 3});
    EXPECT_EQ(counts.agents, 7);
    EXPECT_EQ(counts.livingHumans[0], 1);
    EXPECT_EQ(counts.livingHumans[1], 1);
    EXPECT_EQ(counts.livingZombies, 2);
    EXPECT_EQ(counts.deadAwaitingRising, 1);
    EXPECT_EQ(counts.births, 1);
    EXPECT_EQ(counts.risings, 1);
    EXPECT_EQ(counts.humanDeaths, 2);
    EXPECT_EQ(counts.zombieDeaths, 1);

    const LivingCensus census = takeLivingCensus(world);
    EXPECT_EQ(census.humans, 2);
    EXPECT_EQ(census.zombies, 2);
    EXPECT_EQ(census.deadAwaitingRising, 1);
}

TEST(PopulationCounts, EmptyWorldCountsNothing) {
    World world;
    EXPECT_EQ(countPopulation(world, PopulationSize{0, 0}), PopulationCounts());
}

}  // namespace
