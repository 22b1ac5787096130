#pragma once

#include <unordered_map>

#include "Human.h"
#include "World.h"
#include "Zombie.h"

// Copies every agent of `from` onto the end of `to`, field for field, with the targets
// pointing at the copies, so that both worlds can run on and be compared.
inline void copyWorld(const World& from, World& to) {
    std::unordered_map<const Agent*, Agent*> copies;
    for (const Agent* agent : from) {
        Agent* copy = nullptr;
        if (const auto* human = dynamic_cast<const Human*>(agent)) {
            copy = new Human(*human);
        } else {
            copy = new Zombie(static_cast<const Zombie&>(*agent));
        }
        copies.emplace(agent, copy);
        to.push_back(copy);
    }
    for (Agent* copy : to) {
        if (copy->target != nullptr)
            copy->target = copies.at(copy->target);
    }
}
