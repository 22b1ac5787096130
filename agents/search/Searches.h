#pragma once

#include "agents/Agent.h"

class Human;
class World;

// The searches of the decision cycles, each answered as a walk of the world in list order
// that replaces its best candidate only when a later one is strictly better, so the first of
// equals wins; no candidate gives null. Distances are single-precision lengths of
// (other - from). While an indexed update pass runs, the world's SearchIndex answers them
// (and walks the list itself where its grids cannot decide); otherwise the whole-list walks
// of WholeListSearches.h answer. Both ways give the same answer.

// Nearest living agent of the given kind.
Agent* nearestLiving(const World& world, const Vector3& from, AgentKind kind);

// Nearest human, dead (not yet risen) or living; at equal distances a dead one wins.
Agent* nearestHumanDeadOrAlive(const World& world, const Vector3& from);

// Living human with the greatest courage, the asker among the candidates. Its own update may
// just have changed the asker's courage, so the index reads the asker afresh.
Agent* bravestLivingHuman(const World& world, const Human& asker);

// Human (alive or dead, not risen) of the other gender with the greatest hornyness.
Agent* mostWillingPartner(const World& world, int gender);

// The step of the world's mood ladder (MoodLadder.h) that the average distance to the living
// humans of the other gender gives; +2 when there are none.
float moodStepByOtherGender(const World& world, const Vector3& from, int gender);

// The step of the world's mood ladder that the average distance to every living human
// gives, the asking one included.
float moodStepByLivingHumans(const World& world, const Vector3& from);
