#pragma once

#include "agents/Agent.h"

class World;

// The searches of the decision cycles. Each answers as a walk of the world in order that
// replaces its best candidate only when a later one is strictly better, so the first of
// equals wins; no candidate gives null. Distances are single-precision lengths of
// (other - from). During an indexed update pass an index answers them (see SearchIndex.h);
// otherwise, and for whatever the index leaves, the whole-list walks of WholeListSearches.h do.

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
// During an indexed pass only its band on the mood ladder (edges 200, 300, 500, 600) is
// exact: the result is then a value in the same band as the exact average.
float averageDistanceToOtherGender(const World& world, const Vector3& from, int gender);

// Average distance to every living human, the asking one included; banded like the above.
float averageDistanceToLivingHumans(const World& world, const Vector3& from);
