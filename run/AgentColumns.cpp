#include "run/AgentColumns.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "agents/Human.h"
#include "agents/World.h"
#include "agents/Zombie.h"

const std::vector<std::string>& agentColumnNames() {
    static const std::vector<std::string> names = {
        "class",    "kind",     "alive",     "fleeing",   "gender",    "x",
        "y",        "z",        "heading_x", "heading_y", "heading_z", "colour_r",
        "colour_g", "colour_b", "timer",     "health",    "speed",     "strength",
        "courage",  "hunger",   "hornyness", "target"};
    return names;
}

void fillAgentColumns(const World& world, const AgentColumns& c) {
    // Targets point at agents; a reader wants their places in the list. A sorted table of
    // both takes 16 bytes an agent, a third of what a hash map would hold besides the columns.
    using Place = std::pair<const Agent*, std::int64_t>;
    const auto byAgent = [](const Place& a, const Place& b) {
        return std::less<const Agent*>()(a.first, b.first);
    };
    std::vector<Place> places;
    places.reserve(world.size());
    std::int64_t i = 0;
    for (const Agent* agent : world)
        places.emplace_back(agent, i++);
    std::sort(places.begin(), places.end(), byAgent);
    const auto placeOf = [&](const Agent* target) -> std::int64_t {
        if (target == nullptr)
            return -1;
        const auto found =
            std::lower_bound(places.begin(), places.end(), Place(target, 0), byAgent);
        return found != places.end() && found->first == target ? found->second : -1;
    };

    i = 0;
    for (const Agent* agent : world) {
        const auto* human = dynamic_cast<const Human*>(agent);
        const auto* zombie = human == nullptr ? dynamic_cast<const Zombie*>(agent) : nullptr;
        c.agentClass[i] = human != nullptr ? 0 : 1;
        c.kind[i] = agent->kind;
        c.alive[i] = agent->alive;
        c.fleeing[i] = agent->fleeing;
        c.gender[i] = human != nullptr ? human->gender : 0;
        c.x[i] = agent->position.x;
        c.y[i] = agent->position.y;
        c.z[i] = agent->position.z;
        c.headingX[i] = agent->heading.x;
        c.headingY[i] = agent->heading.y;
        c.headingZ[i] = agent->heading.z;
        c.colourR[i] = agent->colour.x;
        c.colourG[i] = agent->colour.y;
        c.colourB[i] = agent->colour.z;
        c.timer[i] = agent->timer;
        c.health[i] = agent->health;
        c.speed[i] = agent->speed;
        c.strength[i] = agent->strength;
        c.courage[i] = human != nullptr ? human->courage : 0.0f;
        c.hunger[i] = zombie != nullptr ? zombie->hunger : 0.0f;
        c.hornyness[i] = human != nullptr ? human->hornyness : 0.0f;
        c.target[i] = placeOf(agent->target);
        ++i;
    }
}
