/*
 * Builds heap agents from the default model's starting values, for use outside a world, and hands
 * each new object to the caller. newborn differs from newHuman only in its hornyness.
 */
#include "agents/StartingValues.h"

#include "agents/Human.h"
#include "agents/Zombie.h"

using namespace startingValues;

Zombie* newZombie(const Vector3& position) {
    return new Zombie(zombieHunger, position, heading(), zombieHealth, zombieSpeed, zombieStrength);
}

Human* newHuman(int gender, const Vector3& position) {
    return new Human(gender, humanCourage, humanHornyness, position, heading(), humanHealth,
                     humanSpeed, humanStrength);
}

Human* newborn(int gender, const Vector3& position) {
    return new Human(gender, humanCourage, newbornHornyness, position, heading(), humanHealth,
                     humanSpeed, humanStrength);
}
