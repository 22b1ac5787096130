#pragma once

#include "agents/Agent.h"

class Zombie : public Agent {
public:
    float hunger;

    Zombie(const float& hunger, const Vector3& position, const Vector3& heading,
           const float& health, const float& speed, const float& strength);

    void update(const float& dt, World& world) override;
    void takeDamage(const float& dt, const float& strength) override;

private:
    void steer();
};
