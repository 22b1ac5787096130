#include <gtest/gtest.h>

#include <cmath>

#include "agents/World.h"
#include "agents/Zombie.h"
#include "tests/support/AgentBuilders.h"
#include "tests/unit/BothSearchModes.h"

namespace {

constexpr float smallStep = 0.01f;  // keeps the hunger clock far from its period

TEST(ZombieCycle, HungerGrowsOnTheUpdateThatTakesTheClockPastTwoSeconds) {
    World world;
    Zombie* z = aZombie().addTo(world);
    for (int i = 1; i <= 4; ++i) {
        z->update(0.5f, world);
        EXPECT_EQ(z->hunger, 50.0f) << "update " << i;
    }
    EXPECT_EQ(z->timer, 2.0f);
    z->update(0.5f, world);
    EXPECT_EQ(z->hunger, 51.0f);
    EXPECT_EQ(z->timer, 0.0f);
}

TEST(ZombieCycle, AtMostOneHungerStepPerUpdateAndTheSurplusIsDropped) {
    World world;
    Zombie* z = aZombie().addTo(world);
    z->update(7.0f, world);
    EXPECT_EQ(z->hunger, 51.0f);
    EXPECT_EQ(z->timer, 0.0f);
}

struct BranchCase {
    float hunger;
    float health;
    bool hunts;
};

// Health 0 and hunger 50 make both strengths 0: the tie goes to the hunt.
const BranchCase branchCases[] = {
    {50.0f, 120.0f, true},  {76.0f, 100.0f, true},   {83.0f, 100.0f, true},  {83.0f, 1000.0f, true},
    {84.0f, 100.0f, false}, {84.0f, 1000.0f, false}, {90.0f, 120.0f, false}, {50.0f, 0.0f, true},
    {80.0f, 50.0f, false},  {83.0f, 99.0f, true},
};

// The hunt goes for the nearest living human and attacks it; the hunger branch goes for the
// nearest human, dead or alive, and never attacks.
TEST(ZombieCycle, HuntOrHungerFollowsTheStrongerRule) {
    for (const BranchCase& c : branchCases) {
        SCOPED_TRACE(testing::Message() << "hunger " << c.hunger << ", health " << c.health);
        World world;
        Zombie* z = aZombie().at(100.0f, 100.0f).hunger(c.hunger).health(c.health).addTo(world);
        Human* corpse = aHuman().at(100.0f, 105.0f).dead().addTo(world);
        Human* living = aHuman().at(100.0f, 115.0f).addTo(world);
        z->update(smallStep, world);
        EXPECT_EQ(z->hunger, c.hunger);
        if (c.hunts) {
            EXPECT_EQ(z->target, living);
            EXPECT_EQ(living->health, 100.0f - smallStep * 20.0f);
        } else {
            EXPECT_EQ(z->target, corpse);
            EXPECT_EQ(living->health, 100.0f);
        }
        EXPECT_EQ(corpse->health, -1.0f);
    }
}

TEST(ZombieCycle, HungerBranchMakesNoAttackHoweverNear) {
    World world;
    Zombie* z = aZombie().at(100.0f, 100.0f).hunger(95.0f).addTo(world);
    Human* h = aHuman().at(100.0f, 100.0f).addTo(world);
    z->update(1.0f, world);
    EXPECT_EQ(z->target, h);
    EXPECT_EQ(h->health, 100.0f);
    EXPECT_EQ(h->courage, 50.0f);
}

using ZombieCycleSearches = BothSearchModes;
INSTANTIATE_BOTH_SEARCH_MODES(ZombieCycleSearches);

TEST_P(ZombieCycleSearches, HuntPicksTheFirstOfEquallyNearHumans) {
    for (bool leftFirst : {true, false}) {
        World world;
        Zombie* z = aZombie().at(100.0f, 100.0f).addTo(world);
        Human* first = aHuman().at(leftFirst ? 60.0f : 140.0f, 100.0f).addTo(world);
        aHuman().at(leftFirst ? 140.0f : 60.0f, 100.0f).addTo(world);
        aHuman().at(100.0f, 141.0f).addTo(world);
        update(*z, smallStep, world);
        EXPECT_EQ(z->target, first);
    }
}

struct HungerTieCase {
    bool livingFirstInWorld;
    float livingDistance;  // the dead human lies 40 pixels away
    bool deadChosen;
};

TEST_P(ZombieCycleSearches, HungerBranchPrefersTheDeadOnEqualDistance) {
    const HungerTieCase cases[] = {
        {true, 40.0f, true}, {false, 40.0f, true}, {true, 39.5f, false}, {false, 39.5f, false}};
    for (const HungerTieCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.livingFirstInWorld << " " << c.livingDistance);
        World world;
        Zombie* z = aZombie().at(100.0f, 100.0f).hunger(90.0f).addTo(world);
        Human* living = nullptr;
        if (c.livingFirstInWorld)
            living = aHuman().at(100.0f - c.livingDistance, 100.0f).addTo(world);
        Human* corpse = aHuman().at(100.0f, 140.0f).dead().addTo(world);
        if (!c.livingFirstInWorld)
            living = aHuman().at(100.0f - c.livingDistance, 100.0f).addTo(world);
        update(*z, smallStep, world);
        EXPECT_EQ(z->target, c.deadChosen ? static_cast<Agent*>(corpse) : living);
    }
}

TEST_P(ZombieCycleSearches, HungerBranchPicksTheFirstOfEquallyNearCorpses) {
    World world;
    Zombie* z = aZombie().at(100.0f, 100.0f).hunger(90.0f).addTo(world);
    Human* first = aHuman().at(100.0f, 130.0f).dead().addTo(world);
    aHuman().at(100.0f, 70.0f).dead().addTo(world);
    update(*z, smallStep, world);
    EXPECT_EQ(z->target, first);
}

TEST_P(ZombieCycleSearches, NeverTargetsZombiesOrRisenRemains) {
    for (float hunger : {50.0f, 90.0f}) {
        SCOPED_TRACE(hunger);
        World world;
        Zombie* z = aZombie().at(100.0f, 100.0f).hunger(hunger).addTo(world);
        aZombie().at(100.0f, 101.0f).addTo(world);
        aZombie().at(101.0f, 100.0f).dead().addTo(world);
        aHuman().at(99.0f, 100.0f).risen().addTo(world);
        Human* far = aHuman().at(100.0f, 600.0f).addTo(world);
        update(*z, smallStep, world);
        EXPECT_EQ(z->target, far);
    }
}

TEST_P(ZombieCycleSearches, WithNothingToChaseItStandsStill) {
    for (float hunger : {50.0f, 90.0f}) {
        SCOPED_TRACE(hunger);
        World world;
        Zombie* z = aZombie().at(100.0f, 100.0f).hunger(hunger).addTo(world);
        aZombie().at(300.0f, 100.0f).addTo(world);
        aHuman().at(200.0f, 100.0f).risen().addTo(world);
        Human stray = aHuman().build();
        z->target = &stray;  // an old target is forgotten
        update(*z, 0.5f, world);
        EXPECT_EQ(z->target, nullptr);
        EXPECT_EQ(z->position.x, 100.0f);
        EXPECT_EQ(z->position.y, 100.0f);
        EXPECT_EQ(z->heading.x, 0.0f);
        EXPECT_EQ(z->heading.y, 1.0f);
    }
}

struct SteerCase {
    float targetX, targetY;  // the zombie stands at (100, 100) heading (0, 1, 0)
    float headingX, headingY;
};

// Straight ahead: no turn. Ninety degrees or more off: five degrees towards the target.
const SteerCase steerCases[] = {
    {100.0f, 300.0f, 0.0f, 1.0f},
    {300.0f, 100.0f, 0.0871557f, 0.9961947f},
    {-100.0f, 100.0f, -0.0871557f, 0.9961947f},
    {300.0f, -100.0f, 0.0871557f, 0.9961947f},
    {-100.0f, -100.0f, -0.0871557f, 0.9961947f},
};

TEST(ZombieCycle, TurnsItsHeadingTowardsTheTarget) {
    for (const SteerCase& c : steerCases) {
        SCOPED_TRACE(testing::Message() << c.targetX << ", " << c.targetY);
        World world;
        Zombie* z = aZombie().at(100.0f, 100.0f).addTo(world);
        aHuman().at(c.targetX, c.targetY).addTo(world);
        z->update(smallStep, world);
        EXPECT_NEAR(z->heading.x, c.headingX, 1e-6f);
        EXPECT_NEAR(z->heading.y, c.headingY, 1e-6f);
        EXPECT_EQ(z->heading.z, 0.0f);
    }
}

TEST(ZombieCycle, StoredHeadingIsNormalisedBeforeTurning) {
    World world;
    Zombie* z = aZombie().at(100.0f, 100.0f).heading(0.0f, 4.0f).addTo(world);
    aHuman().at(100.0f, 300.0f).addTo(world);
    z->update(0.5f, world);
    EXPECT_EQ(z->heading.x, 0.0f);
    EXPECT_EQ(z->heading.y, 1.0f);
    EXPECT_FLOAT_EQ(z->position.y, 110.0f);
}

TEST(ZombieCycle, StandingOnItsTargetLeavesTheHeadingAlone) {
    World world;
    Zombie* z = aZombie().at(100.0f, 100.0f).heading(0.6f, 0.8f).addTo(world);
    Human* h = aHuman().at(100.0f, 100.0f).addTo(world);
    z->update(smallStep, world);
    EXPECT_EQ(z->target, h);
    EXPECT_FLOAT_EQ(z->heading.x, 0.6f);
    EXPECT_FLOAT_EQ(z->heading.y, 0.8f);
    EXPECT_EQ(z->position.x, 100.0f);
    EXPECT_EQ(z->position.y, 100.0f);
}

TEST(ZombieCycle, ChasesAlongItsHeadingUntilWithinReach) {
    World world;
    Zombie* z = aZombie().at(100.0f, 100.0f).addTo(world);
    Human* h = aHuman().at(100.0f, 130.0f).addTo(world);
    z->update(0.25f, world);
    EXPECT_FLOAT_EQ(z->position.y, 105.0f);
    EXPECT_EQ(h->health, 100.0f);
    z->update(0.25f, world);
    EXPECT_FLOAT_EQ(z->position.y, 110.0f);  // 20 away now: in reach, so it stops here
    z->update(0.25f, world);
    EXPECT_FLOAT_EQ(z->position.y, 110.0f);
    EXPECT_EQ(h->health, 95.0f);
}

TEST(ZombieCycle, ADeadZombieDoesNothing) {
    World world;
    Zombie* z = aZombie().at(100.0f, 100.0f).timer(1.9f).dead().addTo(world);
    Human* h = aHuman().at(100.0f, 110.0f).addTo(world);
    Human* old = aHuman().at(500.0f, 500.0f).addTo(world);
    z->target = old;
    z->update(3.0f, world);
    EXPECT_EQ(z->timer, 1.9f);
    EXPECT_EQ(z->hunger, 50.0f);
    EXPECT_EQ(z->target, old);
    EXPECT_EQ(z->position.x, 100.0f);
    EXPECT_EQ(z->position.y, 100.0f);
    EXPECT_EQ(z->heading.x, 0.0f);
    EXPECT_EQ(z->heading.y, 1.0f);
    EXPECT_EQ(h->health, 100.0f);
    EXPECT_EQ(world.size(), 3u);
}

}  // namespace
