#include "tools/view/FieldExtent.h"

#include <algorithm>
#include <cmath>

#include "agents/Agent.h"
#include "agents/World.h"

namespace {
// A square's half side plus its heading line's length.
constexpr float agentReach = 5.0f + 15.0f;
}  // namespace

FieldBounds fieldExtent(const World& world, int width, int height) {
    FieldBounds bounds{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    for (const Agent* agent : world) {
        const Vector3& p = agent->position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        bounds.left = std::min(bounds.left, p.x - agentReach);
        bounds.top = std::min(bounds.top, p.y - agentReach);
        bounds.right = std::max(bounds.right, p.x + agentReach);
        bounds.bottom = std::max(bounds.bottom, p.y + agentReach);
    }
    return bounds;
}
