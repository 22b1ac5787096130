#pragma once

#include "agents/Agent.h"

class Human : public Agent {
public:
    int gender;
    float courage;
    float hornyness;

    Human(const int& gender, const float& courage, const float& hornyness, const Vector3& position,
          const Vector3& heading, const float& health, const float& speed, const float& strength);

    // A human as it comes into the world: by default as one of the default model's starting
    // population; newborns come with the world's newborn values.
    static Human* starting(int gender, const Vector3& position,
                           const HumanValues& values = HumanValues());

    void update(const float& dt, World& world) override;
    void takeDamage(const float& dt, const float& strength) override;

    // With the target within the world's reach: both lose their hornyness and a newborn of
    // this human's gender appears on this human's position, at the end of the world.
    void reproduce(World& world);

private:
    void riseWhenDue(const float& dt, World& world);
    void adjustMoods(World& world);
    void act(const float& dt, World& world);
    void steer();
};
