#include "agents/search/Searches.h"

#include "agents/World.h"
#include "agents/search/SearchIndex.h"
#include "agents/search/WholeListSearches.h"

Agent* nearestLiving(const World& world, const Vector3& from, AgentKind kind) {
    if (SearchIndex* index = world.activeSearchIndex())
        return index->nearestLiving(from, kind);
    return wholeList::nearestLiving(world, from, kind);
}

Agent* nearestHumanDeadOrAlive(const World& world, const Vector3& from) {
    if (SearchIndex* index = world.activeSearchIndex())
        return index->nearestHumanDeadOrAlive(from);
    return wholeList::nearestHumanDeadOrAlive(world, from);
}

Agent* bravestLivingHuman(const World& world, const Human& asker) {
    if (SearchIndex* index = world.activeSearchIndex())
        return index->bravestLivingHuman(asker);
    return wholeList::bravestLivingHuman(world);
}

Agent* mostWillingPartner(const World& world, int gender) {
    if (SearchIndex* index = world.activeSearchIndex())
        return index->mostWillingPartner(gender);
    return wholeList::mostWillingPartner(world, gender);
}

float moodStepByOtherGender(const World& world, const Vector3& from, int gender) {
    if (SearchIndex* index = world.activeSearchIndex())
        return index->moodStepByOtherGender(from, gender);
    return wholeList::moodStepByOtherGender(world, from, gender);
}

float moodStepByLivingHumans(const World& world, const Vector3& from) {
    if (SearchIndex* index = world.activeSearchIndex())
        return index->moodStepByLivingHumans(from);
    return wholeList::moodStepByLivingHumans(world, from);
}
