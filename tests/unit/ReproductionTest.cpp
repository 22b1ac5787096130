#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "agents/Human.h"
#include "agents/World.h"
#include "tests/support/AgentBuilders.h"

namespace {

// A human of gender 1 at (100, 100) and a partner of gender 0 at (100 + offset, 100).
class Reproduction : public testing::Test {
protected:
    Human* placeCouple(float offset) {
        parent = aHuman().gender(1).at(100.0f, 100.0f).hornyness(90.0f).courage(20.0f).addTo(world);
        partner = aHuman().gender(0).at(100.0f + offset, 100.0f).hornyness(80.0f).addTo(world);
        parent->target = partner;
        return parent;
    }

    World world;
    Human* parent = nullptr;
    Human* partner = nullptr;
};

TEST_F(Reproduction, AtExactlyTwentyPixelsANewbornJoinsTheWorld) {
    placeCouple(20.0f);
    parent->reproduce(world);
    ASSERT_EQ(world.size(), 3u);
    EXPECT_EQ(parent->hornyness, 0.0f);
    EXPECT_EQ(partner->hornyness, 0.0f);

    const auto* child = dynamic_cast<const Human*>(world.back());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->gender, 1);  // the caller's, not the partner's
    EXPECT_EQ(child->courage, 50.0f);
    EXPECT_EQ(child->hornyness, 0.0f);
    EXPECT_EQ(child->position.x, 100.0f);
    EXPECT_EQ(child->position.y, 100.0f);
    EXPECT_EQ(child->position.z, 0.0f);
    EXPECT_EQ(child->heading.x, 0.0f);
    EXPECT_EQ(child->heading.y, 1.0f);
    EXPECT_EQ(child->heading.z, 0.0f);
    EXPECT_EQ(child->health, 100.0f);
    EXPECT_EQ(child->speed, 45.0f);
    EXPECT_EQ(child->strength, 15.0f);
    EXPECT_EQ(child->kind, humanKind);
    EXPECT_TRUE(child->alive);
    EXPECT_FALSE(child->fleeing);
    EXPECT_EQ(child->target, nullptr);
    EXPECT_EQ(child->timer, 0.0f);
    EXPECT_EQ(child->colour.x, 1.0f);
    EXPECT_EQ(child->colour.z, 1.0f);
}

TEST_F(Reproduction, BeyondReachOrAtAnUndefinedDistanceNothingHappens) {
    for (float offset : {20.5f, 200.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(offset);
        World local;
        Human* a = aHuman().gender(1).at(100.0f, 100.0f).hornyness(90.0f).addTo(local);
        Human* b = aHuman().gender(0).at(100.0f + offset, 100.0f).hornyness(80.0f).addTo(local);
        a->target = b;
        a->reproduce(local);
        EXPECT_EQ(local.size(), 2u);
        EXPECT_EQ(a->hornyness, 90.0f);
        EXPECT_EQ(b->hornyness, 80.0f);
    }
}

TEST_F(Reproduction, WithoutATargetNothingHappens) {
    placeCouple(0.0f);
    parent->target = nullptr;
    parent->reproduce(world);
    EXPECT_EQ(world.size(), 2u);
    EXPECT_EQ(parent->hornyness, 90.0f);
    EXPECT_EQ(partner->hornyness, 80.0f);
}

TEST_F(Reproduction, ADeadPartnerIsNoObstacle) {
    placeCouple(5.0f);
    partner->alive = false;
    partner->health = -3.0f;
    parent->reproduce(world);
    ASSERT_EQ(world.size(), 3u);
    EXPECT_EQ(partner->hornyness, 0.0f);
    EXPECT_EQ(parent->hornyness, 0.0f);
    EXPECT_FALSE(partner->alive);
}

}  // namespace
