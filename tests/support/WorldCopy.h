#pragma once

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "agents/Human.h"
#include "agents/World.h"
#include "agents/Zombie.h"

// Copies every agent of `from` onto the end of `to`, field for field, with the targets
// pointing at the copies, so that both worlds can run on and be compared. Only the agents and
// the list's nodes are allocated while copying, one after the other, so the copy lies in memory
// in world order as a running program's agents do (a table allocated node by node in between
// would leave holes that later copies scatter into).
inline void copyWorld(const World& from, World& to) {
    std::vector<std::pair<const Agent*, Agent*>> copies;
    copies.reserve(from.size());
    for (const Agent* agent : from) {
        Agent* copy = nullptr;
        if (const auto* human = dynamic_cast<const Human*>(agent)) {
            copy = new Human(*human);
        } else {
            copy = new Zombie(static_cast<const Zombie&>(*agent));
        }
        copies.emplace_back(agent, copy);
        to.push_back(copy);
    }
    const auto byOriginal = [](const auto& a, const auto& b) {
        return std::less<const Agent*>()(a.first, b.first);
    };
    std::sort(copies.begin(), copies.end(), byOriginal);
    for (Agent* copy : to) {
        if (copy->target == nullptr)
            continue;
        const std::pair<const Agent*, Agent*> key(copy->target, nullptr);
        const auto found = std::lower_bound(copies.begin(), copies.end(), key, byOriginal);
        if (found == copies.end() || found->first != copy->target)
            throw std::out_of_range("a target outside the world being copied");
        copy->target = found->second;
    }
}
