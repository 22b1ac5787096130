#include "agents/Zombie.h"

#include <algorithm>

#include "agents/AgentEvents.h"
#include "agents/StartingValues.h"
#include "agents/Steering.h"
#include "agents/World.h"
#include "agents/search/Searches.h"
#include "math/Fuzzy.h"

Zombie::Zombie(const float& hunger, const Vector3& position, const Vector3& heading,
               const float& health, const float& speed, const float& strength)
    : Agent(position, heading, health, speed, strength, Vector3(0.0f, 1.0f, 0.0f)), hunger(hunger) {
    kind = zombieKind;
    timer = 0.0f;
}

Zombie* Zombie::fresh(const Vector3& position, const ZombieValues& values) {
    return new Zombie(values.hunger, position, startingValues::heading(), values.health,
                      values.speed, values.strength);
}

void Zombie::takeDamage(const float& dt, const float& strength) {
    health -= dt * strength;
    if (health < 0.0f)
        alive = false;
}

void Zombie::update(const float& dt, World& world) {
    if (!alive)
        return;

    const ModelParams& params = world.params();
    timer += dt;
    if (timer > params.hungerPeriod) {
        timer = 0.0f;
        hunger += params.hungerStep;
    }

    const float healthy = rampUp0To100(health);
    const float hungry = rampUp50To100(hunger);
    const float notStarving = rampDown75To100(hunger);
    const float hunt = std::min(healthy, notStarving);
    const float strongest = std::max(hunt, hungry);

    if (hunt == strongest) {
        target = nearestLiving(world, position, humanKind);
        attackReported(*this, dt, params.reach, world.events());
    } else {
        target = nearestHumanDeadOrAlive(world, position);
    }

    if (target != nullptr)
        steer();
    move(dt, params.reach);
}

void Zombie::steer() {
    Vector3 toTarget = target->getPosition() - position;
    toTarget.normalize();
    heading.normalize();
    const float cosine = dot(toTarget, heading) / (toTarget.length() * heading.length());
    turnHeading(heading, toTarget, cosine);
}
