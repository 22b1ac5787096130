#pragma once

#include "agents/ModelParams.h"
#include "math/Vector3.h"

// Every agent comes into the world heading down the screen. The other values are the default
// model's starting zombie and human, by name, for agents made outside a world; inside one the
// world's params() decide. Speeds and strengths never change afterwards.
namespace startingValues {

constexpr float zombieHunger = ZombieValues().hunger;
constexpr float zombieHealth = ZombieValues().health;
constexpr float zombieSpeed = ZombieValues().speed;
constexpr float zombieStrength = ZombieValues().strength;

constexpr float humanCourage = HumanValues().courage;
constexpr float humanHornyness = HumanValues().hornyness;
constexpr float humanHealth = HumanValues().health;
constexpr float humanSpeed = HumanValues().speed;
constexpr float humanStrength = HumanValues().strength;

inline Vector3 heading() {
    return Vector3(0.0f, 1.0f, 0.0f);
}

}  // namespace startingValues
