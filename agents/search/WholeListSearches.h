#pragma once

#include "agents/Agent.h"

class World;

// The plain whole-list searches: each walks the world in order and replaces its best
// candidate only when a later one is strictly better, so the first of equals wins; no
// candidate gives null. Distances are single-precision lengths of (other - from). They answer
// every search outside an indexed update pass and stay the yardstick the index is tested on.
namespace wholeList {

Agent* nearestLiving(const World& world, const Vector3& from, AgentKind kind);
Agent* nearestHumanDeadFirst(const World& world, const Vector3& from);
Agent* bravestLivingHuman(const World& world);
Agent* mostWillingPartner(const World& world, int gender);

// The averages add the single-precision distances in a double running sum, so that at any
// population the result stays within a ten-thousandth of a pixel of the exact average.
float averageDistanceToOtherGender(const World& world, const Vector3& from, int gender);
float averageDistanceToLivingHumans(const World& world, const Vector3& from);

}  // namespace wholeList
