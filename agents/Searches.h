#pragma once

#include "Agent.h"

class World;

// The searches of the decision cycles. Each walks the world in order and replaces its best
// candidate only when a later one is strictly better, so the first of equals wins; no
// candidate gives null. Distances are single-precision lengths of (other - from).

// Nearest living agent of the given kind.
Agent* nearestLiving(const World& world, const Vector3& from, AgentKind kind);

// Nearest human, dead (not yet risen) or living; the dead are looked at first, so on equal
// distances a dead human wins over a living one.
Agent* nearestHumanDeadFirst(const World& world, const Vector3& from);

// Living human with the greatest courage (the asking human included).
Agent* bravestLivingHuman(const World& world);

// Human (alive or dead, not risen) of the other gender with the greatest hornyness.
Agent* mostWillingPartner(const World& world, int gender);

// Average distance to the living humans of the other gender; NaN when there are none.
float averageDistanceToOtherGender(const World& world, const Vector3& from, int gender);

// Average distance to every living human, the asking one included.
float averageDistanceToLivingHumans(const World& world, const Vector3& from);
