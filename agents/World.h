#pragma once

#include <cstdint>
#include <list>

class Agent;

// Agents in order of creation. Only push_back changes it while the simulation runs; list nodes
// never move, so an update pass may keep walking while the decision cycles append. The world
// owns its agents: they live as long as the world, so targets, the selection and the drag
// pointer never dangle.
class World : public std::list<Agent*> {
public:
    World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();
};
