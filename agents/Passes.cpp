#include "agents/Passes.h"

#include "agents/Agent.h"
#include "agents/World.h"
#include "agents/search/SearchIndex.h"

namespace {

void indexedPass(World& world, const float& dt) {
    SearchIndex& index = world.searchIndex();
    index.prepare();
    const ActiveSearchIndex active(index);
    // The index appends the agents that an update appends, so this walk sees them too.
    for (std::uint32_t slot = 0; slot < index.agentCount(); ++slot) {
        index.beginUpdate(slot);
        index.agent(slot)->update(dt, world);
        index.endUpdate();
    }
}

}  // namespace

void updatePass(World& world, const float& dt) {
    if (world.searchMode == SearchMode::indexed) {
        indexedPass(world, dt);
        return;
    }
    // std::list: the successor is read only after update() returns, so appends are seen.
    for (auto it = world.begin(); it != world.end(); ++it)
        (*it)->update(dt, world);
}

void drawPass(const World& world) {
    for (Agent* agent : world) {
        if (agent->alive || agent->kind == humanKind)
            agent->draw();
    }
}
