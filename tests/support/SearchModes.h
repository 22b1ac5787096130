#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "agents/Agent.h"
#include "agents/World.h"
#include "agents/search/SearchIndex.h"

// Runs one agent's update the way an update pass in `mode` runs it: in an indexed pass the
// world's index answers the searches (and hands to the walk what it cannot decide). Returns
// the index's counts for this update; zero in the whole-list mode.
inline SearchIndex::Counts updateInPass(Agent& agent, const float& dt, World& world,
                                        SearchMode mode) {
    if (mode == SearchMode::wholeList) {
        agent.update(dt, world);
        return {};
    }
    SearchIndex& index = world.searchIndex();
    index.prepare();
    const ActiveSearchIndex active(index);
    std::uint32_t slot = 0;
    while (slot < index.agentCount() && index.agent(slot) != &agent)
        ++slot;
    if (slot == index.agentCount())
        throw std::logic_error("the agent is not in the world");
    index.beginUpdate(slot);
    agent.update(dt, world);
    index.endUpdate();
    return index.counts();
}

inline std::string modeName(SearchMode mode) {
    return mode == SearchMode::indexed ? "indexed" : "wholeList";
}

constexpr SearchMode bothSearchModes[] = {SearchMode::indexed, SearchMode::wholeList};
