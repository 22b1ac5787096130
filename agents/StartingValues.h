#pragma once

#include "math/Vector3.h"

// The values agents come into the world with: the starting population, newborns and risen
// zombies alike, all heading down the screen. Speeds and strengths never change afterwards.
namespace startingValues {

constexpr float zombieHunger = 50.0f;
constexpr float zombieHealth = 120.0f;
constexpr float zombieSpeed = 20.0f;
constexpr float zombieStrength = 20.0f;

constexpr float humanCourage = 50.0f;
constexpr float humanHornyness = 50.0f;
constexpr float newbornHornyness = 0.0f;
constexpr float humanHealth = 100.0f;
constexpr float humanSpeed = 45.0f;
constexpr float humanStrength = 15.0f;

inline Vector3 heading() {
    return Vector3(0.0f, 1.0f, 0.0f);
}

}  // namespace startingValues
