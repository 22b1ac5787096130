#pragma once

#include <cmath>
#include <limits>
#include <ostream>
#include <random>

#include "agents/Human.h"
#include "agents/StartingValues.h"
#include "agents/World.h"
#include "agents/Zombie.h"

// Random worlds made to be hard on the search index: positions on a coarse lattice (many
// equal distances), moods in whole numbers (equal courage and hornyness), dead humans about
// to rise, risen remains, hungry zombies, couples within reach, and, on request, agents far
// off the field or with positions no index can place.
struct TieState {
    const char* name;
    int agents;
    float lattice;  // 0: anywhere
    float low;      // positions from low to high on both axes
    float high;
    float zombieShare;
    float hungryShare;
    float deadShare;
    float risenShare;
    float hornyShare;
    bool oddPositions;
    unsigned seed;
};

inline void addTieState(World& world, const TieState& s) {
    std::mt19937 random(s.seed);
    std::uniform_real_distribution<float> coordinate(s.low, s.high), unit(0.0f, 1.0f);
    auto place = [&] {
        float x = coordinate(random);
        float y = coordinate(random);
        if (s.lattice > 0.0f) {
            x = std::round(x / s.lattice) * s.lattice;
            y = std::round(y / s.lattice) * s.lattice;
        }
        return Vector3(x, y, 0.0f);
    };
    auto whole = [&](float low, float high) {
        return std::round(low + (high - low) * unit(random));
    };
    for (int i = 0; i < s.agents; ++i) {
        const Vector3 heading =
            unit(random) < 0.5f ? Vector3(0.0f, 1.0f, 0.0f) : Vector3(0.6f, -0.8f, 0.0f);
        Agent* agent = nullptr;
        if (unit(random) < s.zombieShare) {
            const float hunger = unit(random) < s.hungryShare ? 90.0f : 50.0f;
            agent = new Zombie(hunger, place(), heading, whole(1.0f, 120.0f),
                               startingValues::zombieSpeed, startingValues::zombieStrength);
        } else {
            const bool horny = unit(random) < s.hornyShare;
            agent = new Human(i % 2, whole(0.0f, 100.0f),
                              horny ? whole(90.0f, 100.0f) : whole(0.0f, 100.0f), place(), heading,
                              whole(1.0f, 100.0f), startingValues::humanSpeed,
                              startingValues::humanStrength);
            if (unit(random) < s.deadShare) {
                agent->alive = false;
                agent->health = -1.0f;
                agent->timer = whole(0.0f, 10.0f);
                if (unit(random) < s.risenShare)
                    agent->kind = zombieKind;
            }
        }
        if (agent->alive)
            agent->timer = 0.05f * whole(0.0f, 40.0f);
        world.push_back(agent);
    }
    if (s.oddPositions) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        world.push_back(Human::starting(0, Vector3(nan, 10.0f, 0.0f)));
        world.push_back(Zombie::fresh(Vector3(1e30f, -1e30f, 0.0f)));
    }
}

inline void PrintTo(const TieState& s, std::ostream* os) {
    *os << s.name;
}
