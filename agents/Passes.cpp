#include "Passes.h"

#include "Agent.h"
#include "World.h"

void updatePass(World& world, const float& dt) {
    // std::list: the successor is read only after update() returns, so appends are seen.
    for (auto it = world.begin(); it != world.end(); ++it) (*it)->update(dt, world);
}

void drawPass(const World& world) {
    for (Agent* agent : world) {
        if (agent->alive || agent->kind == humanKind) agent->draw();
    }
}
