#include "agents/search/Searches.h"

#include "agents/search/SearchIndex.h"
#include "agents/search/WholeListSearches.h"

namespace {

// The index's answer, or else the walk's, which the index is told about.
template <typename Indexed, typename Walked>
Agent* agentSearch(const World& world, Indexed indexed, Walked walked) {
    SearchIndex* index = world.activeSearchIndex();
    if (index == nullptr)
        return walked();
    if (const std::optional<Agent*> answer = indexed(*index))
        return *answer;
    Agent* agent = walked();
    index->noteWalkedSearch(agent);
    return agent;
}

template <typename Indexed, typename Walked>
float averageSearch(const World& world, Indexed indexed, Walked walked) {
    if (SearchIndex* index = world.activeSearchIndex()) {
        if (const std::optional<float> answer = indexed(*index))
            return *answer;
    }
    return walked();
}

}  // namespace

Agent* nearestLiving(const World& world, const Vector3& from, AgentKind kind) {
    return agentSearch(
        world, [&](SearchIndex& index) { return index.nearestLiving(world, from, kind); },
        [&] { return wholeList::nearestLiving(world, from, kind); });
}

Agent* nearestHumanDeadFirst(const World& world, const Vector3& from) {
    return agentSearch(
        world, [&](SearchIndex& index) { return index.nearestHumanDeadFirst(world, from); },
        [&] { return wholeList::nearestHumanDeadFirst(world, from); });
}

Agent* bravestLivingHuman(const World& world) {
    return agentSearch(
        world, [&](SearchIndex& index) { return index.bravestLivingHuman(world); },
        [&] { return wholeList::bravestLivingHuman(world); });
}

Agent* mostWillingPartner(const World& world, int gender) {
    return agentSearch(
        world, [&](SearchIndex& index) { return index.mostWillingPartner(world, gender); },
        [&] { return wholeList::mostWillingPartner(world, gender); });
}

float averageDistanceToOtherGender(const World& world, const Vector3& from, int gender) {
    return averageSearch(
        world,
        [&](SearchIndex& index) { return index.averageDistanceToOtherGender(world, from, gender); },
        [&] { return wholeList::averageDistanceToOtherGender(world, from, gender); });
}

float averageDistanceToLivingHumans(const World& world, const Vector3& from) {
    return averageSearch(
        world, [&](SearchIndex& index) { return index.averageDistanceToLivingHumans(world, from); },
        [&] { return wholeList::averageDistanceToLivingHumans(world, from); });
}
