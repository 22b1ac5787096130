#include "app/Picking.h"

#include <cmath>

#include "agents/Agent.h"
#include "agents/World.h"

namespace {
constexpr float pickTolerance = 5.0f;
}

Agent* pickAgent(const World& world, int x, int y) {
    return pickAgent(world, static_cast<float>(x), static_cast<float>(y));
}

Agent* pickAgent(const World& world, float fx, float fy) {
    for (Agent* agent : world) {
        const Vector3 p = agent->getPosition();
        // Strict tests: exactly 5 pixels misses, and NaN never matches.
        if (std::fabs(fx - p.x) < pickTolerance && std::fabs(fy - p.y) < pickTolerance) {
            return agent;
        }
    }
    return nullptr;
}
