#include "agents/search/WholeListSearches.h"

#include "agents/Human.h"
#include "agents/World.h"
#include "agents/search/MoodLadder.h"

namespace {

float distance(const Agent& other, const Vector3& from) {
    return (other.getPosition() - from).length();
}

bool isLivingHuman(const Agent& agent) {
    return agent.kind == humanKind && agent.alive;
}

// Replaces `best` only by an accepted agent strictly nearer than `bestDistance`.
template <typename Accept>
void nearestOf(const World& world, const Vector3& from, Accept accept, Agent*& best,
               float& bestDistance) {
    for (Agent* agent : world) {
        if (!accept(*agent))
            continue;
        const float d = distance(*agent, from);
        if (best == nullptr || d < bestDistance) {
            best = agent;
            bestDistance = d;
        }
    }
}

// The first accepted agent of the highest score.
template <typename Accept, typename Score>
Agent* highestOf(const World& world, Accept accept, Score score) {
    Agent* best = nullptr;
    float bestScore = 0.0f;
    for (Agent* agent : world) {
        if (!accept(*agent))
            continue;
        const float s = score(*agent);
        if (best == nullptr || s > bestScore) {
            best = agent;
            bestScore = s;
        }
    }
    return best;
}

// NaN when no agent is accepted.
template <typename Accept>
float averageDistance(const World& world, const Vector3& from, Accept accept) {
    double sum = 0.0;
    double count = 0.0;
    for (const Agent* agent : world) {
        if (!accept(*agent))
            continue;
        sum += static_cast<double>(distance(*agent, from));
        count += 1.0;
    }
    return static_cast<float>(sum / count);
}

}  // namespace

namespace wholeList {

Agent* nearestLiving(const World& world, const Vector3& from, AgentKind kind) {
    Agent* best = nullptr;
    float bestDistance = 0.0f;
    nearestOf(
        world, from, [kind](const Agent& a) { return a.kind == kind && a.alive; }, best,
        bestDistance);
    return best;
}

// The dead are walked first, so that on equal distances a dead human wins.
Agent* nearestHumanDeadOrAlive(const World& world, const Vector3& from) {
    Agent* best = nullptr;
    float bestDistance = 0.0f;
    nearestOf(
        world, from, [](const Agent& a) { return a.kind == humanKind && !a.alive; }, best,
        bestDistance);
    nearestOf(world, from, isLivingHuman, best, bestDistance);
    return best;
}

Agent* bravestLivingHuman(const World& world) {
    return highestOf(world, isLivingHuman,
                     [](const Agent& a) { return static_cast<const Human&>(a).courage; });
}

Agent* mostWillingPartner(const World& world, int gender) {
    return highestOf(
        world,
        [gender](const Agent& a) {
            return a.kind == humanKind && static_cast<const Human&>(a).gender != gender;
        },
        [](const Agent& a) { return static_cast<const Human&>(a).hornyness; });
}

float moodStepByOtherGender(const World& world, const Vector3& from, int gender) {
    const auto ofTheOtherGender = [gender](const Agent& a) {
        return isLivingHuman(a) && static_cast<const Human&>(a).gender != gender;
    };
    return moodStep(averageDistance(world, from, ofTheOtherGender), world.params().ladder);
}

float moodStepByLivingHumans(const World& world, const Vector3& from) {
    return moodStep(averageDistance(world, from, isLivingHuman), world.params().ladder);
}

}  // namespace wholeList
