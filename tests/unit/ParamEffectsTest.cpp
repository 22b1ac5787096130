#include <gtest/gtest.h>

#include <iterator>

#include "agents/ModelParamCheck.h"
#include "agents/ModelParamTable.h"
#include "agents/Passes.h"
#include "agents/Population.h"
#include "agents/World.h"
#include "tests/support/AgentBuilders.h"
#include "tests/unit/BothSearchModes.h"

namespace {

// Small worlds in which one parameter decides what one update does. Each fills a world whose
// params are already set and returns the agent to update (none: the filling is the test).

// A hunting zombie at (0, 0) heading straight at a human 25 pixels below it.
Agent* zombieAboveHuman(World& world) {
    Zombie* zombie = aZombie().at(0.0f, 0.0f).addTo(world);
    aHuman().at(0.0f, 25.0f).addTo(world);
    return zombie;
}

// Two humans bent on mating, of gender 0 at (0, 0) and of gender 1 `apart` pixels to the right.
template <int apart>
Agent* couple(World& world) {
    Human* first = aHuman().gender(0).at(0.0f, 0.0f).hornyness(100.0f).addTo(world);
    aHuman().gender(1).at(static_cast<float>(apart), 0.0f).hornyness(100.0f).addTo(world);
    return first;
}

// A human of gender 0 at (0, 0) with one of gender 1 `apart` pixels to the right: the mood
// averages are `apart` for hornyness and `apart` / 2 for courage. No zombie: nobody moves.
template <int apart>
Agent* pair(World& world) {
    Human* first = aHuman().gender(0).at(0.0f, 0.0f).addTo(world);
    aHuman().gender(1).at(static_cast<float>(apart), 0.0f).addTo(world);
    return first;
}

Agent* loneHuman(World& world) {
    return aHuman().addTo(world);
}

Agent* loneZombie(World& world) {
    return aZombie().addTo(world);
}

// Just died, right after a mood adjustment.
Agent* corpse(World& world) {
    return aHuman().dead().timer(0.0f).addTo(world);
}

// One zombie, then one human.
Agent* startingPopulation(World& world) {
    int next = 0;
    addStartingPopulation(
        world, 100, 100, [&next] { return next++; }, PopulationSize{1, 1});
    return nullptr;
}

const Agent& second(const World& world) {
    return **std::next(world.begin());
}

const Human& lastHuman(const World& world) {
    return static_cast<const Human&>(*world.back());
}

const Zombie& lastZombie(const World& world) {
    return static_cast<const Zombie&>(*world.back());
}

const Zombie& firstZombie(const World& world) {
    return static_cast<const Zombie&>(*world.front());
}

const Human& firstHuman(const World& world) {
    return static_cast<const Human&>(*world.front());
}

float agentsAdded(const World& world, int before) {
    return static_cast<float>(static_cast<int>(world.size()) - before);
}

struct Effect {
    const char* name;  // the one parameter changed
    float value;
    Agent* (*build)(World&);
    float dt;
    float (*read)(const World&);
    float byDefault;
    float changed;
};

// Expected numbers worked out by hand from the rules.
const Effect effects[] = {
    // The zombie's hit of 0.5 s x 20 lands at 25 pixels only with a reach of 30, and its
    // forward step of 10 pixels stops there.
    {"reach", 30.0f, zombieAboveHuman, 0.5f, [](const World& w) { return second(w).health; },
     100.0f, 90.0f},
    {"reach", 30.0f, zombieAboveHuman, 0.5f, [](const World& w) { return w.front()->position.y; },
     10.0f, 0.0f},
    {"reach", 30.0f, couple<25>, 0.01f, [](const World& w) { return agentsAdded(w, 2); }, 0.0f,
     1.0f},
    {"reach", 9.0f, couple<10>, 0.01f, [](const World& w) { return agentsAdded(w, 2); }, 1.0f,
     0.0f},

    {"newborn.courage", 70.0f, couple<10>, 0.01f,
     [](const World& w) { return lastHuman(w).courage; }, 50.0f, 70.0f},
    {"newborn.hornyness", 10.0f, couple<10>, 0.01f,
     [](const World& w) { return lastHuman(w).hornyness; }, 0.0f, 10.0f},
    {"newborn.health", 80.0f, couple<10>, 0.01f, [](const World& w) { return lastHuman(w).health; },
     100.0f, 80.0f},
    {"newborn.speed", 60.0f, couple<10>, 0.01f, [](const World& w) { return lastHuman(w).speed; },
     45.0f, 60.0f},
    {"newborn.strength", 30.0f, couple<10>, 0.01f,
     [](const World& w) { return lastHuman(w).strength; }, 15.0f, 30.0f},

    // The timer passes 10 in this update, and 5, but not 12.
    {"rising_delay", 5.0f, corpse, 6.0f, [](const World& w) { return agentsAdded(w, 1); }, 0.0f,
     1.0f},
    {"rising_delay", 12.0f, corpse, 11.0f, [](const World& w) { return agentsAdded(w, 1); }, 1.0f,
     0.0f},
    {"risen.hunger", 70.0f, corpse, 10.5f, [](const World& w) { return lastZombie(w).hunger; },
     50.0f, 70.0f},
    {"risen.health", 90.0f, corpse, 10.5f, [](const World& w) { return lastZombie(w).health; },
     120.0f, 90.0f},
    {"risen.speed", 35.0f, corpse, 10.5f, [](const World& w) { return lastZombie(w).speed; }, 20.0f,
     35.0f},
    {"risen.strength", 5.0f, corpse, 10.5f, [](const World& w) { return lastZombie(w).strength; },
     20.0f, 5.0f},

    {"hunger_period", 1.0f, loneZombie, 1.5f, [](const World& w) { return firstZombie(w).hunger; },
     50.0f, 51.0f},
    {"hunger_step", 3.0f, loneZombie, 2.5f, [](const World& w) { return firstZombie(w).hunger; },
     51.0f, 53.0f},
    {"hunger_step", 0.0f, loneZombie, 2.5f, [](const World& w) { return firstZombie(w).hunger; },
     51.0f, 50.0f},

    // Alone, a human gains 2 courage at each adjustment.
    {"mood_period", 3.0f, loneHuman, 2.5f, [](const World& w) { return firstHuman(w).courage; },
     52.0f, 50.0f},
    {"mood_period", 0.5f, loneHuman, 1.0f, [](const World& w) { return firstHuman(w).courage; },
     50.0f, 52.0f},

    // Averages moved across one band by that band alone: 650 beyond 600 (-2) but not 700 (-1),
    // 550 beyond 500 (-1) but not 560 (0), 410 not beyond 500 (0) and within 420 (+1), 250
    // within 300 (+1) and within 260 (+2).
    {"ladder.far", 700.0f, pair<650>, 2.5f, [](const World& w) { return firstHuman(w).hornyness; },
     48.0f, 49.0f},
    {"ladder.wide", 560.0f, pair<550>, 2.5f, [](const World& w) { return firstHuman(w).hornyness; },
     49.0f, 50.0f},
    {"ladder.mid", 420.0f, pair<410>, 2.5f, [](const World& w) { return firstHuman(w).hornyness; },
     50.0f, 51.0f},
    {"ladder.near", 260.0f, pair<250>, 2.5f, [](const World& w) { return firstHuman(w).hornyness; },
     51.0f, 52.0f},
    // Courage averages half the distance: 325 from the human at 650.
    {"ladder.mid", 330.0f, pair<650>, 2.5f, [](const World& w) { return firstHuman(w).courage; },
     50.0f, 51.0f},

    {"zombie.hunger", 60.0f, startingPopulation, 0.0f,
     [](const World& w) { return firstZombie(w).hunger; }, 50.0f, 60.0f},
    {"zombie.health", 150.0f, startingPopulation, 0.0f,
     [](const World& w) { return firstZombie(w).health; }, 120.0f, 150.0f},
    {"zombie.speed", 25.0f, startingPopulation, 0.0f,
     [](const World& w) { return firstZombie(w).speed; }, 20.0f, 25.0f},
    {"zombie.strength", 40.0f, startingPopulation, 0.0f,
     [](const World& w) { return firstZombie(w).strength; }, 20.0f, 40.0f},
    {"human.courage", 10.0f, startingPopulation, 0.0f,
     [](const World& w) { return lastHuman(w).courage; }, 50.0f, 10.0f},
    {"human.hornyness", 80.0f, startingPopulation, 0.0f,
     [](const World& w) { return lastHuman(w).hornyness; }, 50.0f, 80.0f},
    {"human.health", 60.0f, startingPopulation, 0.0f,
     [](const World& w) { return lastHuman(w).health; }, 100.0f, 60.0f},
    {"human.speed", 50.0f, startingPopulation, 0.0f,
     [](const World& w) { return lastHuman(w).speed; }, 45.0f, 50.0f},
    {"human.strength", 25.0f, startingPopulation, 0.0f,
     [](const World& w) { return lastHuman(w).strength; }, 15.0f, 25.0f},
};

// The same world run with the default params and with the one parameter changed, through
// the table's name.
using ParamEffects = BothSearchModes;
INSTANTIATE_BOTH_SEARCH_MODES(ParamEffects);

TEST_P(ParamEffects, EachParameterChangesWhatItsRuleDoes) {
    for (const Effect& e : effects) {
        SCOPED_TRACE(testing::Message() << e.name << " = " << e.value);
        const ModelParamInfo* info = findModelParam(e.name);
        ASSERT_NE(info, nullptr);
        for (const bool change : {false, true}) {
            ModelParams params;
            if (change)
                info->set(params, e.value);
            ASSERT_EQ(modelParamProblem(params).text(), "");
            World world;
            world.setParams(params);
            if (Agent* agent = e.build(world))
                update(*agent, e.dt, world);
            EXPECT_EQ(e.read(world), change ? e.changed : e.byDefault)
                << (change ? "changed" : "by default");
        }
    }
}

// The rules read the params in every update: what is set between two passes acts from the
// next pass, whatever the search index has seen before.
TEST_P(ParamEffects, ALadderChangedBetweenPassesActsFromTheNextPass) {
    World world;
    world.searchMode = GetParam();
    Human* h = static_cast<Human*>(pair<650>(world));
    updatePass(world, 2.5f);
    EXPECT_EQ(h->hornyness, 48.0f);
    ModelParams params;
    params.ladder.far = 700.0f;
    world.setParams(params);
    updatePass(world, 2.5f);
    EXPECT_EQ(h->hornyness, 47.0f);
    world.setParams(ModelParams());
    updatePass(world, 2.5f);
    EXPECT_EQ(h->hornyness, 45.0f);
    if (indexed()) {
        EXPECT_EQ(world.searchIndex().counts().walked, 0u);
    }
}

TEST_P(ParamEffects, AReachChangedBetweenPassesActsFromTheNextPass) {
    World world;
    world.searchMode = GetParam();
    Zombie* zombie = aZombie().at(0.0f, 0.0f).addTo(world);
    Human* human = aHuman().at(0.0f, 25.0f).speed(0.0f).addTo(world);
    updatePass(world, 0.05f);  // the zombie comes 1 pixel nearer; neither reaches the other
    EXPECT_EQ(zombie->position.y, 1.0f);
    EXPECT_EQ(human->health, 100.0f);
    EXPECT_EQ(zombie->health, 120.0f);
    ModelParams params;
    params.reach = 30.0f;
    world.setParams(params);
    updatePass(world, 0.05f);  // both within reach: each hits the other, the zombie stays
    EXPECT_EQ(zombie->position.y, 1.0f);
    EXPECT_FLOAT_EQ(human->health, 99.0f);
    EXPECT_FLOAT_EQ(zombie->health, 119.25f);
}

// Agents keep the values they came with; only those that come later take the new ones.
TEST_P(ParamEffects, NewValuesGoOnlyToAgentsThatComeAfterTheChange) {
    World world;
    world.searchMode = GetParam();
    Human* first = static_cast<Human*>(couple<10>(world));
    Human* partner = static_cast<Human*>(*std::next(world.begin()));
    updatePass(world, 0.01f);
    ASSERT_EQ(world.size(), 3u);
    const Human* firstBorn = &lastHuman(world);
    ModelParams params;
    params.newborn.strength = 30.0f;
    world.setParams(params);
    first->hornyness = 100.0f;
    partner->hornyness = 100.0f;
    updatePass(world, 0.01f);
    ASSERT_EQ(world.size(), 4u);
    EXPECT_EQ(firstBorn->strength, 15.0f);
    EXPECT_EQ(lastHuman(world).strength, 30.0f);
}

}  // namespace
