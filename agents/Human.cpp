#include "agents/Human.h"

#include <algorithm>

#include "agents/AgentEvents.h"
#include "agents/StartingValues.h"
#include "agents/Steering.h"
#include "agents/World.h"
#include "agents/Zombie.h"
#include "agents/search/Searches.h"
#include "math/Fuzzy.h"

namespace {

float clampedMood(float value) {
    if (value < 0.0f)
        value = 0.0f;
    if (value > 100.0f)
        value = 100.0f;
    return value;
}

}  // namespace

Human::Human(const int& gender, const float& courage, const float& hornyness,
             const Vector3& position, const Vector3& heading, const float& health,
             const float& speed, const float& strength)
    : Agent(position, heading, health, speed, strength, Vector3(0.0f, 0.0f, 0.0f)),
      gender(gender),
      courage(courage),
      hornyness(hornyness) {
    kind = humanKind;
    if (gender == 0)
        colour = Vector3(0.0f, 0.0f, 1.0f);
    if (gender == 1)
        colour = Vector3(1.0f, 0.0f, 1.0f);
    timer = 0.0f;
}

Human* Human::starting(int gender, const Vector3& position, const HumanValues& values) {
    return new Human(gender, values.courage, values.hornyness, position, startingValues::heading(),
                     values.health, values.speed, values.strength);
}

void Human::takeDamage(const float& dt, const float& strength) {
    health -= dt * strength;
    courage -= dt * strength;
    if (health < 0.0f)
        alive = false;
}

void Human::reproduce(World& world) {
    if (target == nullptr)
        return;
    const ModelParams& params = world.params();
    const float d = distanceToTarget();
    if (!(d <= params.reach))
        return;  // also stops on NaN
    Human& partner = static_cast<Human&>(*target);
    hornyness = 0.0f;
    partner.hornyness = 0.0f;
    world.push_back(starting(gender, position, params.newborn));
    if (AgentEvents* events = world.events())
        events->happened(AgentEventKind::birth, *world.back(), *this);
}

void Human::update(const float& dt, World& world) {
    if (!alive) {
        riseWhenDue(dt, world);
        return;
    }
    const ModelParams& params = world.params();
    timer += dt;
    if (timer > params.moodPeriod) {
        timer = 0.0f;
        adjustMoods(world);
    }
    act(dt, world);
    if (target != nullptr)
        steer();
    move(dt, params.reach);
}

// The timer runs on from its value at death, which the last mood adjustment (every 2 s) set,
// and passes the delay only at a step's end: with the default numbers the rising comes from
// 8 s - dt to 10 s after death, 7.95 to 10 s at dt 0.05.
void Human::riseWhenDue(const float& dt, World& world) {
    if (kind == zombieKind)
        return;
    const ModelParams& params = world.params();
    timer += dt;
    if (timer > params.risingDelay) {
        world.push_back(Zombie::fresh(position, params.risen));
        kind = zombieKind;
        if (AgentEvents* events = world.events())
            events->happened(AgentEventKind::rising, *this, *world.back());
    }
}

void Human::adjustMoods(World& world) {
    hornyness += moodStepByOtherGender(world, position, gender);
    hornyness = clampedMood(hornyness);
    courage += moodStepByLivingHumans(world, position);
    courage = clampedMood(courage);
}

void Human::act(const float& dt, World& world) {
    const float healthVeryLow = rampDown0To25(health);
    const float healthMedium = triangle25To75(health);
    const float healthHigh = triangle50To100(health);
    const float healthVeryHigh = rampUp75To100(health);
    const float courageLow = rampDown0To50(courage);
    const float courageMedium = triangle25To75(courage);
    const float courageHigh = rampUp50To100(courage);
    const float hornynessHigh = rampUp75To100(hornyness);

    const float fight = std::min(std::max(healthVeryHigh, courageHigh), 1.0f - hornynessHigh);
    const float group = std::max(
        std::max(std::min(healthVeryHigh, courageLow), std::min(healthHigh, courageMedium)),
        std::min(healthMedium, courageHigh));
    const float mate = hornynessHigh;
    const float flee = std::max(healthVeryLow, courageLow);
    const float strongest = std::max(fight, std::max(group, std::max(mate, flee)));

    if (fight == strongest) {
        target = nearestLiving(world, position, zombieKind);
        fleeing = false;
        attackReported(*this, dt, world.params().reach, world.events());
    } else if (group == strongest) {
        target = bravestLivingHuman(world, *this);
    } else if (mate == strongest) {
        target = mostWillingPartner(world, gender);
        reproduce(world);
    } else {
        target = nearestLiving(world, position, zombieKind);
        fleeing = true;
    }
}

// A fleeing human turns its back on the target (and, moving backwards, closes in on it).
void Human::steer() {
    Vector3 toTarget = target->getPosition() - position;
    if (fleeing)
        toTarget = -toTarget;
    toTarget.normalize();
    heading.normalize();
    turnHeading(heading, toTarget, dot(toTarget, heading));
}
