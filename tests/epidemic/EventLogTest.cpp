// The events of small outbreaks where each one is known by hand.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "run/RunEvents.h"
#include "run/SimulationRun.h"
#include "tests/support/AgentBuilders.h"

namespace {

constexpr float quarter = 0.25f;  // each hit of a zombie takes 5 health, of a human 3.75

struct Expected {
    long long step;
    AgentEventKind kind;
    std::uint32_t agent;
    std::uint32_t other;
};

struct FixtureCase {
    const char* name;
    std::function<void(World&)> build;
    long long steps;
    float risingDelay;
    std::vector<Expected> events;
};

// A human of health 1 and courage 100 stands and fights: one hit of a zombie kills it.
HumanBuilder aFrailFighter(float x, float y) {
    return aHuman().at(x, y).health(1.0f).courage(100.0f);
}

const FixtureCase fixtureCases[] = {
    // The zombie kills the nearer human in the first pass and the other in the second. A human's
    // timer runs from 0 in every pass, alive or dead, and the dead rise in the pass that
    // takes it past 1 s: both in pass 5, in list order, their zombies appended as 3 and 4.
    {"a zombie kills two humans who rise",
     [](World& world) {
         aZombie().at(100.0f, 100.0f).addTo(world);
         aFrailFighter(100.0f, 105.0f).addTo(world);
         aFrailFighter(100.0f, 110.0f).addTo(world);
     },
     8,
     1.0f,
     {{1, AgentEventKind::infection, 1, 0},
      {2, AgentEventKind::infection, 2, 0},
      {5, AgentEventKind::rising, 1, 3},
      {5, AgentEventKind::rising, 2, 4}}},
    // Two willing partners side by side: the first mates and its newborn comes last; the
    // partner's hornyness is spent, so there is one birth.
    {"a birth",
     [](World& world) {
         aHuman().at(100.0f, 100.0f).gender(0).hornyness(100.0f).addTo(world);
         aHuman().at(105.0f, 100.0f).gender(1).hornyness(100.0f).addTo(world);
     },
     3,
     10.0f,
     {{1, AgentEventKind::birth, 2, 0}}},
    // A brave human, first in the list, destroys a zombie of health 1 before it moves.
    {"a zombie destroyed by a human",
     [](World& world) {
         aHuman().at(100.0f, 100.0f).courage(100.0f).addTo(world);
         aZombie().at(100.0f, 110.0f).health(1.0f).addTo(world);
     },
     3,
     10.0f,
     {{1, AgentEventKind::zombieDeath, 1, 0}}},
};

std::unique_ptr<SimulationRun> runOf(const FixtureCase& c) {
    RunConfig config;
    config.dt = quarter;
    config.params.risingDelay = c.risingDelay;
    World agents;
    c.build(agents);
    return std::make_unique<SimulationRun>(config, 0, Outcome(), agents);
}

TEST(EventLog, SmallOutbreaksGiveTheEventsKnownByHand) {
    for (const FixtureCase& c : fixtureCases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<SimulationRun> run = runOf(c);
        std::vector<RunEvent> seen;
        {
            RunEventRecorder recorder(*run, [&](const RunEvent& event) {
                seen.push_back(event);
                return true;
            });
            for (long long i = 0; i < c.steps; ++i)
                run->step();
        }
        EXPECT_EQ(run->world().events(), nullptr);
        ASSERT_EQ(seen.size(), c.events.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(seen[i].step, c.events[i].step);
            EXPECT_EQ(seen[i].time, static_cast<double>(c.events[i].step) * quarter);
            EXPECT_EQ(seen[i].kind, c.events[i].kind);
            EXPECT_EQ(seen[i].agent, c.events[i].agent);
            EXPECT_EQ(seen[i].other, c.events[i].other);
            // The position is the agent's when it happened.
            const Agent* agent = *std::next(run->world().begin(), seen[i].agent);
            if (seen[i].kind != AgentEventKind::birth) {
                EXPECT_EQ(seen[i].x, agent->position.x);
                EXPECT_EQ(seen[i].y, agent->position.y);
            }
        }
    }
}

struct Recorded : AgentEvents {
    std::vector<AgentEventKind> kinds;
    void happened(AgentEventKind kind, const Agent&, const Agent&) override {
        kinds.push_back(kind);
    }
};

struct HitCase {
    const char* name;
    bool zombieHits;  // else a human hits a zombie
    bool targetAlive;
    float targetHealth;
    std::vector<AgentEventKind> events;
};

const HitCase hitCases[] = {
    {"a human killed", true, true, 1.0f, {AgentEventKind::infection}},
    {"a human wounded", true, true, 50.0f, {}},
    {"a dead human hit again", true, false, -1.0f, {}},
    {"a zombie destroyed", false, true, 1.0f, {AgentEventKind::zombieDeath}},
    {"a zombie wounded", false, true, 50.0f, {}},
    {"a destroyed zombie hit again", false, false, -1.0f, {}},
};

// Only a hit that takes a living target below 0 is an event.
TEST(EventLog, AHitIsAnEventOnlyWhenItKills) {
    for (const HitCase& c : hitCases) {
        SCOPED_TRACE(c.name);
        Human human = aHuman().at(0.0f, 0.0f).build();
        Zombie zombie = aZombie().at(0.0f, 5.0f).build();
        Agent& attacker = c.zombieHits ? static_cast<Agent&>(zombie) : human;
        Agent& target = c.zombieHits ? static_cast<Agent&>(human) : zombie;
        target.alive = c.targetAlive;
        target.health = c.targetHealth;
        attacker.target = &target;
        Recorded recorded;
        attackReported(attacker, quarter, 20.0f, &recorded);
        EXPECT_EQ(recorded.kinds, c.events);
    }
}

// A sink that fails stops the reports; the run goes on as it would.
TEST(EventLog, AFailingSinkIsAskedOnce) {
    const std::unique_ptr<SimulationRun> run = runOf(fixtureCases[0]);
    int asked = 0;
    RunEventRecorder recorder(*run, [&](const RunEvent&) {
        ++asked;
        return false;
    });
    for (int i = 0; i < 8; ++i)
        run->step();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(recorder.failed());
}

}  // namespace
