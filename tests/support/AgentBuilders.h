/*
 * Fluent builders for test agents. Each setter stores one value through set and returns the
 * builder, so calls chain as in aHuman().gender(1).at(30, 40).fleeing().addTo(world). build copies
 * the stored values into a new Human or Zombie, setting timer, alive, fleeing and kind after the
 * constructor. addTo heap-allocates a copy of the built agent and pushes its pointer into the
 * world. Setters apply in call order, so a later call overwrites an earlier one that touches the
 * same field.
 */
#pragma once

#include "agents/Human.h"
#include "agents/StartingValues.h"
#include "agents/World.h"
#include "agents/Zombie.h"
#include "math/Vector3.h"

// Small builders for agents placed at given positions. Defaults are the starting values of a
// human of gender 0 (courage 50, hornyness 50, health 100, speed 45, strength 15) and of a
// zombie (hunger 50, health 120, speed 20, strength 20), both heading (0, 1, 0).
// build() gives a value for the stack; addTo() hands a new agent to a world, which owns it.

inline Vector3 at(float x, float y) {
    // A point on the z = 0 plane, matching the positions the builders set.
    return Vector3(x, y, 0.0f);
}

class HumanBuilder {
public:
    HumanBuilder& at(float x, float y) { return set(position_, Vector3(x, y, 0.0f)); }
    HumanBuilder& heading(float x, float y) { return set(heading_, Vector3(x, y, 0.0f)); }
    HumanBuilder& gender(int value) { return set(gender_, value); }
    HumanBuilder& courage(float value) { return set(courage_, value); }
    HumanBuilder& hornyness(float value) { return set(hornyness_, value); }
    HumanBuilder& health(float value) { return set(health_, value); }
    HumanBuilder& speed(float value) { return set(speed_, value); }
    HumanBuilder& timer(float value) { return set(timer_, value); }
    HumanBuilder& fleeing(bool value = true) { return set(fleeing_, value); }
    // Dead and lying on the field, not yet risen (kind still 0).
    HumanBuilder& dead() {
        alive_ = false;
        // dead() overwrites health with -1, and a later health() call overwrites that in turn, so
        // health(5).dead() and dead().health(5) build different agents.
        return set(health_, -1.0f);
    }
    // The remains of a human whose zombie has risen: dead, kind 1.
    HumanBuilder& risen() {
        risen_ = true;
        // risen() also calls dead(), so one call gives both the dead state and kind 1.
        return dead();
    }

    Human build() const {
        // These constructor arguments are positional, so their order must stay the same as Human's
        // constructor; strength comes from the default, since there is no setter for it.
        Human human(gender_, courage_, hornyness_, position_, heading_, health_, speed_, strength_);
        human.timer = timer_;
        human.alive = alive_;
        human.fleeing = fleeing_;
        // Only the kind changes: the object stays a Human, as the round-trip test in the
        // state-format tests relies on.
        if (risen_)
            human.kind = zombieKind;
        return human;
    }

    Human* addTo(World& world) const {
        Human* human = new Human(build());
        world.push_back(human);
        return human;
    }

private:
    // Separate field and value types let a double or int argument convert to the field's own type
    // on assignment.
    template <typename T, typename U>
    HumanBuilder& set(T& field, const U& value) {
        field = value;
        return *this;
    }

    int gender_ = 0;
    float courage_ = startingValues::humanCourage;
    float hornyness_ = startingValues::humanHornyness;
    Vector3 position_{0.0f, 0.0f, 0.0f};
    Vector3 heading_ = startingValues::heading();
    float health_ = startingValues::humanHealth;
    float speed_ = startingValues::humanSpeed;
    float strength_ = startingValues::humanStrength;
    float timer_ = 0.0f;
    bool alive_ = true;
    bool risen_ = false;
    bool fleeing_ = false;
};

// Unlike HumanBuilder, there is no speed setter and strength can be set, so every built zombie has
// the default speed.
class ZombieBuilder {
public:
    ZombieBuilder& at(float x, float y) { return set(position_, Vector3(x, y, 0.0f)); }
    ZombieBuilder& heading(float x, float y) { return set(heading_, Vector3(x, y, 0.0f)); }
    ZombieBuilder& hunger(float value) { return set(hunger_, value); }
    ZombieBuilder& health(float value) { return set(health_, value); }
    ZombieBuilder& strength(float value) { return set(strength_, value); }
    ZombieBuilder& timer(float value) { return set(timer_, value); }
    ZombieBuilder& dead() {
        alive_ = false;
        return set(health_, -1.0f);
    }

    Zombie build() const {
        Zombie zombie(hunger_, position_, heading_, health_, speed_, strength_);
        zombie.timer = timer_;
        zombie.alive = alive_;
        return zombie;
    }

    Zombie* addTo(World& world) const {
        Zombie* zombie = new Zombie(build());
        world.push_back(zombie);
        return zombie;
    }

private:
    template <typename T, typename U>
    ZombieBuilder& set(T& field, const U& value) {
        field = value;
        return *this;
    }

    float hunger_ = startingValues::zombieHunger;
    Vector3 position_{0.0f, 0.0f, 0.0f};
    Vector3 heading_ = startingValues::heading();
    float health_ = startingValues::zombieHealth;
    float speed_ = startingValues::zombieSpeed;
    float strength_ = startingValues::zombieStrength;
    float timer_ = 0.0f;
    bool alive_ = true;
};

// Each call returns a fresh builder, so settings never carry over from one agent to the next.
inline HumanBuilder aHuman() {
    return HumanBuilder();
}
inline ZombieBuilder aZombie() {
    return ZombieBuilder();
}
