#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "agents/Human.h"
#include "agents/Passes.h"
#include "agents/Population.h"
#include "agents/StartingValues.h"
#include "agents/World.h"
#include "agents/Zombie.h"

// States of the simulation to measure and compare on.
namespace outbreak {

// The step with which seed 1 explodes: the humans win and then breed in waves.
constexpr float explosionStep = 0.05f;

// A field and its starting population.
struct Field {
    int width;
    int height;
    PopulationSize size;
};

// The window program's field, and cities at its density and mix (55 agents on 1024 by 768, 20
// of them zombies) with thousands of times its population: the questions asked of large
// populations are asked of these, whose crowds are spread out and of both genders, unlike the
// explosion's single dense crowd.
constexpr Field window{1024, 768, PopulationSize()};
constexpr Field smallCity{17000, 12800, {5700, 10000}};
constexpr Field city{54000, 40600, {57000, 100000}};
constexpr Field megacity{170000, 128000, {570000, 1000000}};

// The window program's start with the C library generator seeded with `seed`: on another field
// it is the start `dreadmoor-sim --seed --width --height --zombies --humans` draws.
inline void start(World& world, unsigned seed, const Field& field = window) {
    std::srand(seed);
    addStartingPopulation(
        world, field.width, field.height, [] { return std::rand(); }, field.size);
}

// Runs passes of `dt` until the world holds at least `agents` agents or `maxPasses` have run;
// returns the number of passes.
inline std::size_t runUntil(World& world, std::size_t agents, float dt, std::size_t maxPasses) {
    std::size_t passes = 0;
    while (world.size() < agents && passes < maxPasses) {
        updatePass(world, dt);
        ++passes;
    }
    return passes;
}

// `agents` agents spread evenly over the 1024 by 768 field with a fixed seed: about a third
// zombies (some hungry), the rest humans of both genders with moods across their range and
// timers that spread the two-second adjustments over the frames; a few of each dead.
inline void addUniform(World& world, std::size_t agents, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(0.0f, 1024.0f), y(0.0f, 768.0f), mood(0.0f, 100.0f),
        timer(0.0f, 2.0f), angle(0.0f, 6.2831853f), unit(0.0f, 1.0f);
    for (std::size_t i = 0; i < agents; ++i) {
        const float a = angle(random);
        const Vector3 heading(std::cos(a), std::sin(a), 0.0f);
        const Vector3 position(x(random), y(random), 0.0f);
        Agent* agent = nullptr;
        if (unit(random) < 0.33f) {
            agent = new Zombie(50.0f + 50.0f * unit(random), position, heading,
                               startingValues::zombieHealth, startingValues::zombieSpeed,
                               startingValues::zombieStrength);
        } else {
            agent = new Human(static_cast<int>(i % 2), mood(random), mood(random), position,
                              heading, 100.0f * unit(random), startingValues::humanSpeed,
                              startingValues::humanStrength);
        }
        agent->timer = timer(random);
        if (unit(random) < 0.03f) {
            agent->alive = false;
            agent->health = -1.0f;
        }
        world.push_back(agent);
    }
}

}  // namespace outbreak
