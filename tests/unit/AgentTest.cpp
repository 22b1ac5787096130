/*
 * Tests the human, zombie and shared agent behaviour: constructors and colours, the order of the
 * agent fields, damage, attacks, movement and drawing. HitRecorder is used as a target that
 * records each takeDamage call and changes nothing, so attack tests see the exact arguments
 * passed. The damage and reach tables drive several tests through their boundary rows, and the
 * drawing tests read the calls a RecordingCanvas fixture kept, in order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <vector>

#include "agents/Human.h"
#include "agents/Zombie.h"
#include "tests/support/AgentBuilders.h"
#include "tests/support/RecordingCanvas.h"

namespace {

// Exact comparison: each coordinate must equal the expected float, with no tolerance.
void expectVector(const Vector3& v, float x, float y, float z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

// An agent that only records the hits it receives.
class HitRecorder : public Agent {
public:
    struct Hit {
        float dt;
        float strength;
    };

    explicit HitRecorder(const Vector3& position)
        : Agent(position, Vector3(0.0f, 1.0f, 0.0f), 10.0f, 0.0f, 0.0f, Vector3(1.0f, 1.0f, 1.0f)) {
    }
    void update(const float&, World&) override {}
    // Records the arguments instead of lowering health, so a test sees exactly which dt and
    // strength an attack passed on.
    void takeDamage(const float& dt, const float& strength) override {
        hits.push_back({dt, strength});
    }

    std::vector<Hit> hits;
};

TEST(Human, ConstructorTakesItsOwnValuesFirst) {
    // The human's own values, gender, courage and hornyness, come before the position, heading,
    // health, speed and strength.
    const Human h(1, 30.0f, 70.0f, Vector3(3.0f, 4.0f, 0.0f), Vector3(0.6f, 0.8f, 0.0f), 90.0f,
                  45.0f, 15.0f);
    EXPECT_EQ(h.gender, 1);
    EXPECT_EQ(h.courage, 30.0f);
    EXPECT_EQ(h.hornyness, 70.0f);
    expectVector(h.position, 3.0f, 4.0f, 0.0f);
    expectVector(h.heading, 0.6f, 0.8f, 0.0f);
    EXPECT_EQ(h.health, 90.0f);
    EXPECT_EQ(h.speed, 45.0f);
    EXPECT_EQ(h.strength, 15.0f);
    EXPECT_EQ(h.kind, humanKind);
    // A new agent starts with timer 0, alive, not fleeing and with no target.
    EXPECT_EQ(h.timer, 0.0f);
    EXPECT_TRUE(h.alive);
    EXPECT_FALSE(h.fleeing);
    EXPECT_EQ(h.target, nullptr);
    expectVector(h.getPosition(), 3.0f, 4.0f, 0.0f);
}

TEST(Human, ColourComesFromGender) {
    const struct {
        int gender;
        float r, g, b;
    } cases[] = {{0, 0.0f, 0.0f, 1.0f}, {1, 1.0f, 0.0f, 1.0f}, {2, 0.0f, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gender);
        expectVector(aHuman().gender(c.gender).build().colour, c.r, c.g, c.b);
    }
}

TEST(Zombie, ConstructorStoresItsValuesAndIsGreen) {
    const Zombie z(55.0f, Vector3(7.0f, 8.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), 120.0f, 20.0f,
                   25.0f);
    EXPECT_EQ(z.hunger, 55.0f);
    expectVector(z.position, 7.0f, 8.0f, 0.0f);
    expectVector(z.heading, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(z.health, 120.0f);
    EXPECT_EQ(z.speed, 20.0f);
    EXPECT_EQ(z.strength, 25.0f);
    expectVector(z.colour, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(z.kind, zombieKind);
    EXPECT_EQ(z.timer, 0.0f);
    EXPECT_TRUE(z.alive);
    EXPECT_FALSE(z.fleeing);
    EXPECT_EQ(z.target, nullptr);
}

TEST(Agent, FieldsLieInTheirDocumentedOrder) {
    const Zombie z = aZombie().build();
    const void* fields[] = {&z.target, &z.kind,     &z.position, &z.heading, &z.timer, &z.health,
                            &z.speed,  &z.strength, &z.alive,    &z.fleeing, &z.colour};
    // The addresses must rise from each field to the next, so a reordering of the members fails
    // here, naming the first field out of place.
    for (std::size_t i = 1; i < std::size(fields); ++i) {
        EXPECT_LT(static_cast<const char*>(fields[i - 1]), static_cast<const char*>(fields[i]))
            << "field " << i;
    }
}

struct DamageCase {
    float health;
    float dt;
    float strength;
    float healthAfter;
    bool aliveAfter;
};

// Strictly below 0 kills; exactly 0 leaves the agent alive.
const DamageCase damageCases[] = {
    {100.0f, 0.5f, 20.0f, 90.0f, true},  {10.0f, 0.5f, 20.0f, 0.0f, true},
    {10.0f, 0.5f, 20.5f, -0.25f, false}, {0.0f, 0.0f, 20.0f, 0.0f, true},
    {-1.0f, 0.5f, 2.0f, -2.0f, false},
};

TEST(Human, TakeDamageLowersHealthAndCourageAlike) {
    for (const DamageCase& c : damageCases) {
        Human h = aHuman().health(c.health).courage(5.0f).build();
        // An agent starting below zero is set dead first, so the row checks that a further hit
        // keeps it dead.
        if (c.health < 0.0f)
            h.alive = false;
        h.takeDamage(c.dt, c.strength);
        EXPECT_EQ(h.health, c.healthAfter) << "from " << c.health;
        // Courage falls by the same dt times strength, e.g. 5 - 0.5 * 20 = -5 in the first row.
        EXPECT_EQ(h.courage, 5.0f - c.dt * c.strength) << "from " << c.health;
        EXPECT_EQ(h.alive, c.aliveAfter) << "from " << c.health;
    }
}

TEST(Human, CourageMayFallBelowZeroOnAHit) {
    Human h = aHuman().courage(5.0f).build();
    h.takeDamage(1.0f, 10.0f);
    EXPECT_EQ(h.courage, -5.0f);
    EXPECT_TRUE(h.alive);
}

TEST(Zombie, TakeDamageLowersOnlyHealth) {
    for (const DamageCase& c : damageCases) {
        Zombie z = aZombie().health(c.health).build();
        if (c.health < 0.0f)
            z.alive = false;
        Human prey = aHuman().build();
        // A target is set so the test can check that a hit leaves it, hunger and fleeing as they
        // were.
        z.target = &prey;
        z.takeDamage(c.dt, c.strength);
        EXPECT_EQ(z.health, c.healthAfter) << "from " << c.health;
        EXPECT_EQ(z.alive, c.aliveAfter) << "from " << c.health;
        EXPECT_EQ(z.hunger, 50.0f);
        EXPECT_EQ(z.target, &prey);
        EXPECT_FALSE(z.fleeing);
    }
}

struct ReachCase {
    float targetX;  // the agent stands at (100, 100); the target at (targetX, 100)
    bool attacks;
    bool advances;  // when not fleeing
};

// Within 20 pixels (inclusive) an attack lands and a forward move stops; at an undefined
// distance neither happens.
const ReachCase reachCases[] = {
    {100.0f, true, false}, {105.0f, true, false},
    {120.0f, true, false}, {80.0f, true, false},
    {120.5f, false, true}, {79.5f, false, true},
    {300.0f, false, true}, {std::numeric_limits<float>::quiet_NaN(), false, false},
};

TEST(Agent, AttackHitsATargetWithinTwentyPixelsWithOwnStrength) {
    for (const ReachCase& c : reachCases) {
        SCOPED_TRACE(c.targetX);
        // The zombie stands at (100, 100) and must pass its own strength 25 and the step 0.25
        // through to the victim.
        Zombie attacker = aZombie().at(100.0f, 100.0f).strength(25.0f).build();
        HitRecorder victim(Vector3(c.targetX, 100.0f, 0.0f));
        attacker.target = &victim;
        attacker.attack(0.25f);
        if (c.attacks) {
            // ASSERT returns from the whole test on failure, so hits[0] below is read only when
            // exactly one hit was recorded.
            ASSERT_EQ(victim.hits.size(), 1u);
            EXPECT_EQ(victim.hits[0].dt, 0.25f);
            EXPECT_EQ(victim.hits[0].strength, 25.0f);
        } else {
            EXPECT_TRUE(victim.hits.empty());
        }
    }
}

TEST(Agent, AttackIgnoresWhetherEitherSideIsAlive) {
    Human attacker = aHuman().at(0.0f, 0.0f).dead().build();
    Zombie victim = aZombie().at(10.0f, 0.0f).dead().build();
    attacker.target = &victim;
    attacker.attack(1.0f);
    EXPECT_EQ(victim.health, -16.0f);  // -1 - 1 * 15
}

TEST(Agent, AttackWithoutTargetOrWithZeroStepDoesNoHarm) {
    Zombie attacker = aZombie().build();
    attacker.attack(1.0f);  // no target: nothing to call

    HitRecorder victim(Vector3(0.0f, 5.0f, 0.0f));
    attacker.target = &victim;
    // A zero step still calls takeDamage, with dt 0.
    attacker.attack(0.0f);
    ASSERT_EQ(victim.hits.size(), 1u);
    EXPECT_EQ(victim.hits[0].dt, 0.0f);
}

TEST(Agent, MovesForwardOnlyWhileTheTargetIsBeyondReach) {
    for (const ReachCase& c : reachCases) {
        SCOPED_TRACE(c.targetX);
        // Heading (0, 1), speed 20 and step 0.5 give a 10-pixel move to (100, 110), at right
        // angles to the target on the x axis.
        Human walker = aHuman().at(100.0f, 100.0f).heading(0.0f, 1.0f).speed(20.0f).build();
        HitRecorder target(Vector3(c.targetX, 100.0f, 0.0f));
        walker.target = &target;
        walker.move(0.5f);
        // Along its own heading, not towards the target.
        expectVector(walker.position, 100.0f, c.advances ? 110.0f : 100.0f, 0.0f);
    }
}

TEST(Agent, FleeingMovesBackwardsAtAnyDistance) {
    for (const ReachCase& c : reachCases) {
        SCOPED_TRACE(c.targetX);
        Human walker =
            aHuman().at(100.0f, 100.0f).heading(0.0f, 1.0f).speed(20.0f).fleeing().build();
        HitRecorder target(Vector3(c.targetX, 100.0f, 0.0f));
        walker.target = &target;
        walker.move(0.5f);
        // Fleeing moves back the same 10 pixels to (100, 90) at every row, in reach, out of reach
        // or at the NaN distance.
        expectVector(walker.position, 100.0f, 90.0f, 0.0f);
    }
}

TEST(Agent, WorkedMoveExample) {
    HitRecorder target(Vector3(200.0f, 100.0f, 0.0f));
    for (bool fleeing : {false, true}) {
        Zombie z = aZombie().at(100.0f, 100.0f).build();  // speed 20, heading (0, 1, 0)
        z.fleeing = fleeing;
        z.target = &target;
        z.move(0.5f);
        expectVector(z.position, 100.0f, fleeing ? 90.0f : 110.0f, 0.0f);
    }
}

TEST(Agent, NoTargetNoMove) {
    for (bool fleeing : {false, true}) {
        // Without a target the agent stays put, fleeing or not.
        Human h = aHuman().at(100.0f, 100.0f).build();
        h.fleeing = fleeing;
        h.move(1.0f);
        expectVector(h.position, 100.0f, 100.0f, 0.0f);
    }
}

TEST(Agent, StepLengthIgnoresTheLengthOfTheHeading) {
    HitRecorder target(Vector3(500.0f, 500.0f, 0.0f));
    Human h = aHuman().at(0.0f, 0.0f).heading(3.0f, 4.0f).speed(10.0f).build();
    h.target = &target;
    // The heading (3, 4) has length 5 and speed 10 over 0.5 is a step of 5, so landing on (3, 4)
    // shows the step is the heading's direction scaled to speed times dt; the stored heading is
    // left as it was.
    h.move(0.5f);
    EXPECT_FLOAT_EQ(h.position.x, 3.0f);
    EXPECT_FLOAT_EQ(h.position.y, 4.0f);
    expectVector(h.heading, 3.0f, 4.0f, 0.0f);

    // A zero step leaves the position where it was.
    h.move(0.0f);
    EXPECT_FLOAT_EQ(h.position.x, 3.0f);
    EXPECT_FLOAT_EQ(h.position.y, 4.0f);
}

class AgentDrawing : public testing::Test {
protected:
    // Built before each test and destroyed after it, so it is the current canvas while the test's
    // agents draw.
    RecordingCanvas canvas;
};

TEST_F(AgentDrawing, SquareThenHeadingLineInOwnColour) {
    // Gender 1 gives the colour (1, 0, 1) checked in the first call.
    Human h = aHuman().gender(1).at(100.0f, 50.0f).heading(0.6f, 0.8f).build();
    h.draw();
    ASSERT_EQ(canvas.calls.size(), 3u);
    ASSERT_EQ(canvas.calls[0].op, RecordingCanvas::Op::colour);
    expectVector(canvas.calls[0].points[0], 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(canvas.calls[1].op, RecordingCanvas::Op::quad);
    const std::vector<Vector3>& q = canvas.calls[1].points;
    // A 10 by 10 square centred on (100, 50), its corners given from (95, 45) round to (95, 55).
    expectVector(q[0], 95.0f, 45.0f, 0.0f);
    expectVector(q[1], 105.0f, 45.0f, 0.0f);
    expectVector(q[2], 105.0f, 55.0f, 0.0f);
    expectVector(q[3], 95.0f, 55.0f, 0.0f);
    ASSERT_EQ(canvas.calls[2].op, RecordingCanvas::Op::line);
    const std::vector<Vector3>& line = canvas.calls[2].points;
    expectVector(line[0], 100.0f, 50.0f, 0.0f);
    // The line runs 15 along the heading: (100 + 0.6 * 15, 50 + 0.8 * 15) = (109, 62), compared
    // with a tolerance since 0.6 and 0.8 are not exact floats.
    EXPECT_FLOAT_EQ(line[1].x, 109.0f);
    EXPECT_FLOAT_EQ(line[1].y, 62.0f);
}

TEST_F(AgentDrawing, DeadAgentsAreRed) {
    Zombie z = aZombie().at(10.0f, 10.0f).dead().build();
    Human h = aHuman().at(20.0f, 20.0f).dead().build();
    z.draw();
    h.draw();
    // Only the colour calls are picked: each dead agent sets red for its own drawing.
    const auto colours = canvas.only(RecordingCanvas::Op::colour);
    ASSERT_EQ(colours.size(), 2u);
    for (const auto& c : colours)
        expectVector(c.points[0], 1.0f, 0.0f, 0.0f);
    // Dead agents still draw their heading line, one each.
    EXPECT_EQ(canvas.only(RecordingCanvas::Op::line).size(), 2u);
    expectVector(z.colour, 0.0f, 1.0f, 0.0f);  // the stored colour is left alone
}

TEST_F(AgentDrawing, FleeingReversesTheHeadingLine) {
    Human h = aHuman().at(100.0f, 100.0f).heading(0.0f, 1.0f).fleeing().build();
    h.draw();
    const auto lines = canvas.only(RecordingCanvas::Op::line);
    ASSERT_EQ(lines.size(), 1u);
    expectVector(lines[0].points[0], 100.0f, 100.0f, 0.0f);
    // Fleeing draws the 15-pixel line against the heading, to (100, 100 - 15), while the heading
    // itself stays (0, 1).
    expectVector(lines[0].points[1], 100.0f, 85.0f, 0.0f);
    expectVector(h.heading, 0.0f, 1.0f, 0.0f);
}

}  // namespace
