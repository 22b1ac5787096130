#pragma once

#include "agents/Agent.h"

class World;

// The searches of Searches.h as plain walks of the whole world in list order. They answer
// every search outside an indexed update pass and those the index cannot decide, and they
// are the yardstick the index is tested against.
namespace wholeList {

Agent* nearestLiving(const World& world, const Vector3& from, AgentKind kind);
Agent* nearestHumanDeadOrAlive(const World& world, const Vector3& from);
Agent* bravestLivingHuman(const World& world);
Agent* mostWillingPartner(const World& world, int gender);

// The averages add the single-precision distances in a double running sum, so that at any
// population the result stays within a ten-thousandth of a pixel of the exact average.
float moodStepByOtherGender(const World& world, const Vector3& from, int gender);
float moodStepByLivingHumans(const World& world, const Vector3& from);

}  // namespace wholeList
