#include <gtest/gtest.h>

#include "agents/AgentTally.h"
#include "agents/Human.h"
#include "agents/Passes.h"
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
void addHistory(World& world) {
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
}

TEST(PopulationCounts, TellsEveryRecordByItsClassAndState) {
    World world;
    addHistory(world);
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

// A record of kind zombie that is neither a Human nor a Zombie.
class Stranger : public Agent {
public:
    Stranger()
        : Agent(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), 1.0f, 0.0f, 0.0f,
                Vector3(1.0f, 1.0f, 1.0f)) {
        kind = zombieKind;
    }
    void update(const float&, World&) override {}
    void takeDamage(const float&, const float&) override {}
};

// The census an indexed pass keeps as it goes tells the sorts apart as the walk does. A pass
// of no time changes nobody's state here.
TEST(PopulationCounts, FromThePassesTallyAsFromTheWalk) {
    World world;
    addHistory(world);
    world.push_back(new Stranger());
    Stranger* dead = new Stranger();
    dead->alive = false;
    world.push_back(dead);
    updatePass(world, 0.0f);
    const AgentTally* tally = world.tallyAfterPass();
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(countPopulation(*tally, PopulationSize{2, 3}),
              countPopulation(world, PopulationSize{2, 3}));
    const LivingCensus walked = takeLivingCensus(world);
    const LivingCensus kept = takeLivingCensus(*tally);
    EXPECT_EQ(kept.humans, walked.humans);
    EXPECT_EQ(kept.zombies, walked.zombies);
    EXPECT_EQ(kept.deadAwaitingRising, walked.deadAwaitingRising);
    EXPECT_EQ(walked.zombies, 3);
}

TEST(PopulationCounts, EmptyWorldCountsNothing) {
    World world;
    EXPECT_EQ(countPopulation(world, PopulationSize{0, 0}), PopulationCounts());
}

}  // namespace
