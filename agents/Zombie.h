#pragma once

#include "agents/Agent.h"

class Zombie : public Agent {
public:
    float hunger;

    Zombie(const float& hunger, const Vector3& position, const Vector3& heading,
           const float& health, const float& speed, const float& strength);

    // A zombie as it comes into the world, in the starting population or risen from the dead:
    // by default as one of the default model's starting population.
    static Zombie* fresh(const Vector3& position, const ZombieValues& values = ZombieValues());

    void update(const float& dt, World& world) override;
    void takeDamage(const float& dt, const float& strength) override;

private:
    void steer();
};
