#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <ostream>

#include "agents/Human.h"
#include "agents/World.h"
#include "agents/Zombie.h"
#include "agents/search/MoodLadder.h"
#include "tests/support/AgentBuilders.h"
#include "tests/unit/BothSearchModes.h"

namespace {

constexpr float smallStep = 0.01f;  // keeps the two-second clock far from its period

enum class Action { fight, group, mate, flee };

std::ostream& operator<<(std::ostream& out, Action a) {
    const char* names[] = {"fight", "group", "mate", "flee"};
    return out << names[static_cast<int>(a)];
}

struct ActionCase {
    float health, courage, hornyness;
    Action expected;
};

std::ostream& operator<<(std::ostream& out, const ActionCase& c) {
    return out << "health " << c.health << ", courage " << c.courage << ", hornyness "
               << c.hornyness << " -> " << c.expected;
}

// Equal strengths go to the earlier action: fight, group, mate, flee.
const ActionCase actionCases[] = {
    {100.0f, 50.0f, 50.0f, Action::fight},  // fight 1, the rest 0
    {50.0f, 50.0f, 50.0f, Action::fight},   // all four 0
    {100.0f, 0.0f, 0.0f, Action::fight},    // fight, group and flee all 1
    {50.0f, 75.0f, 0.0f, Action::fight},    // fight and group both courage high
    {75.0f, 50.0f, 50.0f, Action::group},   // health high and courage medium
    {60.0f, 40.0f, 0.0f, Action::group},    // group 0.4 beats flee 0.2
    {75.0f, 50.0f, 100.0f, Action::group},  // group and mate both 1
    {50.0f, 50.0f, 100.0f, Action::mate},   // mate 1, the rest 0
    {100.0f, 60.0f, 90.0f, Action::mate},   // mate 0.6 beats fight 0.4
    {50.0f, 0.0f, 100.0f, Action::mate},    // mate and flee both 1
    {12.5f, 50.0f, 0.0f, Action::flee},     // flee 0.5, the rest 0
    {50.0f, 20.0f, 0.0f, Action::flee},     // courage low 0.6
    {100.0f, 60.0f, 100.0f, Action::mate},  // hornyness high silences fight
    {75.0f, 100.0f, 90.0f, Action::mate},   // health high pairs with courage medium only
};

class HumanActions : public testing::TestWithParam<ActionCase> {};

// The human under test stands at (100, 100). Each action has its own target: the nearest
// living zombie for fight and flee, the bravest living human for group, the most willing
// human of the other gender for mate. None is within 20 pixels.
TEST_P(HumanActions, StrongestRuleDecidesTheAction) {
    const ActionCase& c = GetParam();
    for (bool fleeingBefore : {false, true}) {
        SCOPED_TRACE(fleeingBefore ? "fleeing before" : "not fleeing before");
        World world;
        Zombie* zombie = aZombie().at(100.0f, 150.0f).addTo(world);
        Human* brave = aHuman().gender(0).at(300.0f, 100.0f).courage(95.0f).addTo(world);
        Human* partner =
            aHuman().gender(1).at(100.0f, 400.0f).courage(10.0f).hornyness(60.0f).addTo(world);
        Human* h = aHuman()
                       .gender(0)
                       .at(100.0f, 100.0f)
                       .health(c.health)
                       .courage(c.courage)
                       .hornyness(c.hornyness)
                       .fleeing(fleeingBefore)
                       .addTo(world);

        h->update(smallStep, world);

        EXPECT_EQ(h->courage, c.courage);  // no adjustment yet
        EXPECT_EQ(h->hornyness, c.hornyness);
        EXPECT_EQ(world.size(), 4u);
        EXPECT_EQ(zombie->health, 120.0f);  // nothing in reach
        switch (c.expected) {
            case Action::fight:
                EXPECT_EQ(h->target, zombie);
                EXPECT_FALSE(h->fleeing);
                break;
            case Action::group:
                EXPECT_EQ(h->target, brave);
                EXPECT_EQ(h->fleeing, fleeingBefore);
                break;
            case Action::mate:
                EXPECT_EQ(h->target, partner);
                EXPECT_EQ(h->fleeing, fleeingBefore);
                break;
            case Action::flee:
                EXPECT_EQ(h->target, zombie);
                EXPECT_TRUE(h->fleeing);
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, HumanActions, testing::ValuesIn(actionCases));

TEST(HumanCycle, FightAttacksAZombieWithinReachButFleeDoesNot) {
    for (float health : {100.0f, 12.5f}) {
        SCOPED_TRACE(health);
        World world;
        Zombie* z = aZombie().at(100.0f, 115.0f).addTo(world);
        Human* h = aHuman().at(100.0f, 100.0f).health(health).courage(50.0f).addTo(world);
        h->update(0.5f, world);
        EXPECT_EQ(h->target, z);
        EXPECT_EQ(z->health, health == 100.0f ? 112.5f : 120.0f);
    }
}

using HumanCycleSearches = BothSearchModes;
INSTANTIATE_BOTH_SEARCH_MODES(HumanCycleSearches);

TEST_P(HumanCycleSearches, FightChoosesTheFirstOfEquallyNearLivingZombies) {
    World world;
    aZombie().at(100.0f, 103.0f).dead().addTo(world);
    Zombie* first = aZombie().at(140.0f, 100.0f).addTo(world);
    aZombie().at(60.0f, 100.0f).addTo(world);
    aHuman().at(100.0f, 101.0f).risen().addTo(world);
    Human* h = aHuman().at(100.0f, 100.0f).addTo(world);
    update(*h, smallStep, world);
    EXPECT_EQ(h->target, first);
}

TEST_P(HumanCycleSearches, WithoutLivingZombiesFightLeavesNoTargetAndNoMove) {
    for (float health : {100.0f, 12.5f}) {  // fight, then flee
        SCOPED_TRACE(health);
        World world;
        aZombie().at(150.0f, 100.0f).dead().addTo(world);
        Human* h = aHuman().at(100.0f, 100.0f).health(health).addTo(world);
        update(*h, 0.5f, world);
        EXPECT_EQ(h->target, nullptr);
        EXPECT_EQ(h->position.x, 100.0f);
        EXPECT_EQ(h->position.y, 100.0f);
        EXPECT_EQ(h->heading.x, 0.0f);
        EXPECT_EQ(h->heading.y, 1.0f);
    }
}

// Health 75, courage 50, hornyness 50: group.
TEST_P(HumanCycleSearches, GroupMayChooseItselfAndThenStaysPut) {
    World world;
    aHuman().at(300.0f, 300.0f).courage(40.0f).addTo(world);
    aHuman().at(300.0f, 300.0f).courage(99.0f).dead().addTo(world);
    Human* h = aHuman().at(100.0f, 100.0f).health(75.0f).heading(0.6f, 0.8f).addTo(world);
    update(*h, 0.5f, world);
    EXPECT_EQ(h->target, h);
    EXPECT_FLOAT_EQ(h->heading.x, 0.6f);
    EXPECT_FLOAT_EQ(h->heading.y, 0.8f);
    EXPECT_EQ(h->heading.z, 0.0f);
    EXPECT_EQ(h->position.x, 100.0f);
    EXPECT_EQ(h->position.y, 100.0f);
}

TEST_P(HumanCycleSearches, GroupChoosesTheFirstOfEquallyBraveHumans) {
    World world;
    Human* first = aHuman().at(300.0f, 100.0f).courage(80.0f).addTo(world);
    aHuman().at(100.0f, 130.0f).courage(80.0f).addTo(world);
    Human* h = aHuman().at(100.0f, 100.0f).health(75.0f).addTo(world);
    update(*h, smallStep, world);
    EXPECT_EQ(h->target, first);
}

// Health 50, courage 50, hornyness 100: mate.
TEST_P(HumanCycleSearches, MateMayChooseADeadPartnerButNeverRisenRemains) {
    World world;
    aHuman().gender(1).at(500.0f, 100.0f).hornyness(100.0f).risen().addTo(world);
    aHuman().gender(0).at(500.0f, 100.0f).hornyness(100.0f).addTo(world);
    aHuman().gender(1).at(500.0f, 100.0f).hornyness(60.0f).addTo(world);
    Human* dead = aHuman().gender(1).at(100.0f, 110.0f).hornyness(80.0f).dead().addTo(world);
    aHuman().gender(1).at(500.0f, 100.0f).hornyness(80.0f).addTo(world);
    Human* h = aHuman().gender(0).at(100.0f, 100.0f).health(50.0f).hornyness(100.0f).addTo(world);
    update(*h, smallStep, world);
    EXPECT_EQ(h->target, dead);
    // Within reach: the newborn comes and both lose their hornyness.
    ASSERT_EQ(world.size(), 7u);
    EXPECT_EQ(h->hornyness, 0.0f);
    EXPECT_EQ(dead->hornyness, 0.0f);
    const auto* child = dynamic_cast<const Human*>(world.back());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->gender, 0);
}

TEST_P(HumanCycleSearches, MateWithNobodyOfTheOtherGenderLeavesNoTarget) {
    World world;
    aHuman().gender(1).at(100.0f, 105.0f).risen().addTo(world);
    Human* h = aHuman().gender(1).at(100.0f, 100.0f).health(50.0f).hornyness(100.0f).addTo(world);
    aHuman().gender(1).at(100.0f, 105.0f).addTo(world);
    update(*h, smallStep, world);
    EXPECT_EQ(h->target, nullptr);
    EXPECT_EQ(world.size(), 3u);
    EXPECT_EQ(h->hornyness, 100.0f);
}

TEST(HumanCycle, FleeingIsSetOnlyByFleeAndClearedOnlyByFight) {
    World world;
    aZombie().at(100.0f, 300.0f).addTo(world);
    Human* h = aHuman().at(100.0f, 100.0f).addTo(world);
    struct Step {
        float health, courage, hornyness;
        bool fleeingAfter;
    };
    const Step steps[] = {
        {75.0f, 50.0f, 50.0f, false},   // group keeps it clear
        {12.5f, 50.0f, 0.0f, true},     // flee sets it
        {75.0f, 50.0f, 50.0f, true},    // group keeps it
        {50.0f, 50.0f, 100.0f, true},   // mate keeps it
        {100.0f, 50.0f, 50.0f, false},  // fight clears it
        {50.0f, 50.0f, 100.0f, false},  // mate keeps it clear
    };
    for (const Step& s : steps) {
        h->health = s.health;
        h->courage = s.courage;
        h->hornyness = s.hornyness;
        h->update(smallStep, world);
        EXPECT_EQ(h->fleeing, s.fleeingAfter)
            << "health " << s.health << " courage " << s.courage << " hornyness " << s.hornyness;
    }
}

struct SteeringCase {
    float targetX, targetY;  // the human stands at (100, 100) heading (0, 1, 0)
    bool fleeing;            // health 12.5 makes it flee, 100 fight
    float headingX, headingY;
};

// The worked example: a target at (200, 100) turns the heading 5 degrees towards it, or 5
// degrees away from it while fleeing. A target straight behind counts as +180 degrees.
const SteeringCase steeringCases[] = {
    {200.0f, 100.0f, false, 0.08715574f, 0.9961947f},
    {200.0f, 100.0f, true, -0.08715574f, 0.9961947f},
    {0.0f, 100.0f, false, -0.08715574f, 0.9961947f},
    {100.0f, 0.0f, false, -0.08715574f, 0.9961947f},
    {100.0f, 300.0f, false, 0.0f, 1.0f},
    {100.0f, 0.0f, true, 0.0f, 1.0f},
};

TEST(HumanCycle, SteersTowardsItsTargetOrTurnsItsBackWhileFleeing) {
    for (const SteeringCase& c : steeringCases) {
        SCOPED_TRACE(testing::Message() << "target " << c.targetX << ", " << c.targetY
                                        << (c.fleeing ? " fleeing" : ""));
        World world;
        Zombie* z = aZombie().at(c.targetX, c.targetY).addTo(world);
        Human* h = aHuman().at(100.0f, 100.0f).health(c.fleeing ? 12.5f : 100.0f).addTo(world);
        h->update(smallStep, world);
        ASSERT_EQ(h->target, z);
        ASSERT_EQ(h->fleeing, c.fleeing);
        EXPECT_NEAR(h->heading.x, c.headingX, 1e-6f);
        EXPECT_NEAR(h->heading.y, c.headingY, 1e-6f);
        EXPECT_EQ(h->heading.z, 0.0f);
    }
}

TEST(HumanCycle, StoredHeadingIsNormalisedWhenSteering) {
    World world;
    aZombie().at(100.0f, 300.0f).addTo(world);
    Human* h = aHuman().at(100.0f, 100.0f).heading(0.0f, 3.0f).addTo(world);
    h->update(smallStep, world);
    EXPECT_EQ(h->heading.x, 0.0f);
    EXPECT_EQ(h->heading.y, 1.0f);
}

TEST(HumanCycle, FleeingHumanBacksTowardsItsTargetPastTheReach) {
    World world;
    aZombie().at(100.0f, 90.0f).addTo(world);  // 10 pixels behind, straight up
    Human* h = aHuman().at(100.0f, 100.0f).health(12.5f).addTo(world);
    h->update(0.2f, world);  // speed 45: a step of 9 pixels
    ASSERT_TRUE(h->fleeing);
    // Facing away already (toTarget reversed is straight down): no turn, back up by 9.
    EXPECT_EQ(h->heading.x, 0.0f);
    EXPECT_EQ(h->heading.y, 1.0f);
    EXPECT_FLOAT_EQ(h->position.y, 91.0f);
}

// A human that has fled keeps its flag through group and mate: it turns its back on its new
// target and backs towards it, even when that target is itself.
TEST(HumanCycle, AFledHumanBacksTowardsWhomeverItGroupsWith) {
    World world;
    aHuman().at(200.0f, 100.0f).courage(90.0f).addTo(world);
    Human* h = aHuman().at(100.0f, 100.0f).health(75.0f).fleeing().addTo(world);
    h->update(0.2f, world);  // a step of 9 pixels
    ASSERT_TRUE(h->fleeing);
    EXPECT_NEAR(h->heading.x, -0.08715574f, 1e-6f);
    EXPECT_NEAR(h->heading.y, 0.9961947f, 1e-6f);
    EXPECT_NEAR(h->position.x, 100.0f + 9.0f * 0.08715574f, 1e-4f);
    EXPECT_NEAR(h->position.y, 100.0f - 9.0f * 0.9961947f, 1e-4f);
}

TEST(HumanCycle, AFledHumanGroupingWithItselfStillBacksAway) {
    World world;
    Human* h = aHuman().at(100.0f, 100.0f).health(75.0f).fleeing().addTo(world);
    h->update(0.2f, world);
    EXPECT_EQ(h->target, h);
    EXPECT_EQ(h->heading.x, 0.0f);
    EXPECT_EQ(h->heading.y, 1.0f);
    EXPECT_FLOAT_EQ(h->position.y, 91.0f);
}

class MoodAdjustment : public testing::Test {
protected:
    // A lone human of gender 0 at (0, 0): no other gender, so hornyness gains 2; the courage
    // average is 0 (itself), so courage gains 2 as well.
    Human* lone(float hornyness = 50.0f, float courage = 50.0f) {
        return aHuman().at(0.0f, 0.0f).hornyness(hornyness).courage(courage).addTo(world);
    }
    World world;
};

TEST_F(MoodAdjustment, FiresOnlyWhenTheClockExceedsTwoSeconds) {
    Human* h = lone();
    for (int i = 1; i <= 4; ++i) {
        h->update(0.5f, world);
        EXPECT_EQ(h->hornyness, 50.0f) << "update " << i;
    }
    EXPECT_EQ(h->timer, 2.0f);
    h->update(0.5f, world);
    EXPECT_EQ(h->hornyness, 52.0f);
    EXPECT_EQ(h->courage, 52.0f);
    EXPECT_EQ(h->timer, 0.0f);
}

TEST_F(MoodAdjustment, ALongStepFiresAtOnceAndDropsTheSurplus) {
    Human* h = lone();
    h->update(2.5f, world);
    EXPECT_EQ(h->hornyness, 52.0f);
    EXPECT_EQ(h->timer, 0.0f);
    h->update(9.0f, world);
    EXPECT_EQ(h->hornyness, 54.0f);
    EXPECT_EQ(h->timer, 0.0f);
}

TEST_F(MoodAdjustment, ClampsToTheScale) {
    Human* h = lone(99.5f, 99.0f);
    h->update(2.5f, world);
    EXPECT_EQ(h->hornyness, 100.0f);
    EXPECT_EQ(h->courage, 100.0f);
}

struct LadderCase {
    float distance;  // to the one living human of the other gender
    float hornynessStep;
    float courageStep;  // the courage average also counts the human itself: distance / 2
};

// Band edges: averages of exactly 600, 500, 300 and 200 fall in the milder band.
const LadderCase ladderCases[] = {
    {1300.0f, -2.0f, -2.0f}, {1001.0f, -2.0f, -1.0f}, {1000.0f, -2.0f, 0.0f}, {601.0f, -2.0f, 0.0f},
    {600.0f, -1.0f, 1.0f},   {550.0f, -1.0f, 1.0f},   {500.0f, 0.0f, 1.0f},   {400.0f, 0.0f, 2.0f},
    {301.0f, 0.0f, 2.0f},    {300.0f, 1.0f, 2.0f},    {250.0f, 1.0f, 2.0f},   {200.0f, 2.0f, 2.0f},
    {0.0f, 2.0f, 2.0f},
};

bool onAnEdge(float average) {
    return std::find(std::begin(moodLadderEdges), std::end(moodLadderEdges), average) !=
           std::end(moodLadderEdges);
}

// Averages that lie exactly on an edge are the ones the index's bounds cannot settle: it
// hands those, and only those, to the whole-list walk.
using MoodLadderSearches = BothSearchModes;
INSTANTIATE_BOTH_SEARCH_MODES(MoodLadderSearches);

TEST_P(MoodLadderSearches, StepFollowsTheDistanceLadder) {
    indexDecidesAll = false;
    for (const LadderCase& c : ladderCases) {
        SCOPED_TRACE(c.distance);
        World world;
        Human* h = aHuman().gender(0).at(0.0f, 0.0f).addTo(world);
        aHuman().gender(1).at(c.distance, 0.0f).addTo(world);
        const SearchIndex::Counts counts = update(*h, 2.5f, world);
        EXPECT_EQ(h->hornyness, 50.0f + c.hornynessStep);
        EXPECT_EQ(h->courage, 50.0f + c.courageStep);
        if (indexed()) {
            EXPECT_EQ(counts.walked > 0, onAnEdge(c.distance) || onAnEdge(c.distance / 2.0f));
        }
    }
}

TEST_F(MoodAdjustment, AveragesOnlyLivingHumansOfTheOtherGender) {
    Human* h = aHuman().gender(0).at(0.0f, 0.0f).addTo(world);
    aHuman().gender(1).at(100.0f, 0.0f).addTo(world);
    aHuman().gender(1).at(0.0f, 400.0f).addTo(world);
    aHuman().gender(1).at(5.0f, 0.0f).dead().addTo(world);
    aHuman().gender(1).at(0.0f, 5.0f).risen().addTo(world);
    aHuman().gender(0).at(0.0f, 3000.0f).addTo(world);
    aZombie().at(0.0f, 3000.0f).addTo(world);
    h->update(2.5f, world);
    EXPECT_EQ(h->hornyness, 51.0f);  // (100 + 400) / 2 = 250
    // Courage: (0 + 100 + 400 + 3000) / 4 = 875.
    EXPECT_EQ(h->courage, 48.0f);
}

TEST_F(MoodAdjustment, StepIsAddedBeforeClamping) {
    // One other at 700: hornyness 1 - 2 and courage -3 + 0 (average 350) both clamp to 0.
    Human* h = aHuman().gender(0).at(0.0f, 0.0f).hornyness(1.0f).courage(-3.0f).addTo(world);
    aHuman().gender(1).at(700.0f, 0.0f).addTo(world);
    h->update(2.5f, world);
    EXPECT_EQ(h->hornyness, 0.0f);
    EXPECT_EQ(h->courage, 0.0f);

    // Courage -3 after hits with a step of +1 (one other at 500, average 250): -2, then 0.
    World other;
    Human* g = aHuman().gender(0).at(0.0f, 0.0f).courage(-3.0f).addTo(other);
    aHuman().gender(1).at(500.0f, 0.0f).addTo(other);
    g->update(2.5f, other);
    EXPECT_EQ(g->courage, 0.0f);  // -3 + 1
    Human* k = aHuman().gender(1).at(0.0f, 0.0f).courage(-1.5f).addTo(other);
    k->update(2.5f, other);  // courage average 500 / 3: +2, which no clamp takes away
    EXPECT_EQ(k->courage, 0.5f);
}

class Rising : public testing::Test {
protected:
    World world;
};

TEST_F(Rising, CountsOnFromTheTimerAtDeathAndRisesOnceItExceedsTen) {
    Human* h = aHuman().at(40.0f, 60.0f).timer(1.5f).addTo(world);
    Zombie* killer = aZombie().at(40.0f, 300.0f).addTo(world);
    h->takeDamage(1.0f, 200.0f);
    ASSERT_FALSE(h->alive);
    h->target = killer;
    h->fleeing = true;
    for (int i = 1; i <= 17; ++i) {  // 1.5 + 17 * 0.5 = 10: not yet
        h->update(0.5f, world);
        ASSERT_EQ(world.size(), 2u) << "update " << i;
        EXPECT_EQ(h->kind, humanKind);
    }
    EXPECT_EQ(h->timer, 10.0f);
    h->update(0.5f, world);
    ASSERT_EQ(world.size(), 3u);
    EXPECT_EQ(h->kind, zombieKind);
    EXPECT_FALSE(h->alive);

    const auto* risen = dynamic_cast<const Zombie*>(world.back());
    ASSERT_NE(risen, nullptr);
    EXPECT_EQ(risen->position.x, 40.0f);
    EXPECT_EQ(risen->position.y, 60.0f);
    EXPECT_EQ(risen->position.z, 0.0f);
    EXPECT_EQ(risen->heading.x, 0.0f);
    EXPECT_EQ(risen->heading.y, 1.0f);
    EXPECT_EQ(risen->hunger, 50.0f);
    EXPECT_EQ(risen->health, 120.0f);
    EXPECT_EQ(risen->speed, 20.0f);
    EXPECT_EQ(risen->strength, 20.0f);
    EXPECT_EQ(risen->kind, zombieKind);
    EXPECT_TRUE(risen->alive);
    EXPECT_EQ(risen->timer, 0.0f);
    EXPECT_EQ(risen->target, nullptr);

    // Never moved while dead, whatever its target and flag said.
    EXPECT_EQ(h->position.x, 40.0f);
    EXPECT_EQ(h->position.y, 60.0f);
}

TEST_F(Rising, LaterUpdatesOfTheRemainsChangeNothing) {
    Human* h = aHuman().at(40.0f, 60.0f).timer(9.0f).dead().addTo(world);
    h->update(1.5f, world);
    ASSERT_EQ(world.size(), 2u);
    const float timer = h->timer;
    for (int i = 0; i < 10; ++i)
        h->update(5.0f, world);
    EXPECT_EQ(world.size(), 2u);
    EXPECT_EQ(h->timer, timer);
    EXPECT_EQ(h->kind, zombieKind);
}

TEST_F(Rising, ADeadHumanNeitherAdjustsNorActs) {
    aZombie().at(40.0f, 80.0f).addTo(world);
    Human* h = aHuman().at(40.0f, 60.0f).hornyness(30.0f).courage(30.0f).dead().addTo(world);
    h->update(3.0f, world);
    EXPECT_EQ(h->hornyness, 30.0f);
    EXPECT_EQ(h->courage, 30.0f);
    EXPECT_EQ(h->target, nullptr);
    EXPECT_EQ(h->timer, 3.0f);
    EXPECT_EQ(h->heading.y, 1.0f);
}

}  // namespace
