#pragma once

#include <cstdint>

#include "agents/AgentMemory.h"
#include "agents/ModelParams.h"
#include "math/Vector3.h"

class World;

using AgentKind = std::int32_t;
constexpr AgentKind humanKind = 0;
constexpr AgentKind zombieKind = 1;

// What humans and zombies share: state, drawing, attack and movement. The decision cycles
// (update) and the response to wounds (takeDamage) are each kind's own.
class Agent {
public:
    Agent* target;
    AgentKind kind;
    Vector3 position;
    Vector3 heading;
    float timer;
    float health;
    float speed;
    float strength;
    bool alive;
    bool fleeing;
    Vector3 colour;

    virtual ~Agent() = default;
    // Agents live in agentMemory's blocks (AgentMemory.h).
    static void* operator new(std::size_t bytes) { return agentMemory::allocate(bytes); }
    static void operator delete(void* agent, std::size_t bytes) {
        agentMemory::release(agent, bytes);
    }
    virtual void draw();
    // The agent's square and heading line in the given colour instead of its own.
    void drawAs(const Vector3& shown) const;
    virtual void update(const float& dt, World& world) = 0;
    virtual void takeDamage(const float& dt, const float& strength) = 0;
    // An attack lands, and a forward move stops, within `reach` of the target. The decision
    // cycles pass their world's reach; without one the default model's holds.
    virtual void attack(const float& dt, const float& reach = ModelParams().reach);
    virtual void move(const float& dt, const float& reach = ModelParams().reach);

    Vector3 getPosition() const { return position; }

protected:
    Agent(const Vector3& position, const Vector3& heading, const float& health, const float& speed,
          const float& strength, const Vector3& colour);

    float distanceToTarget() const { return (target->getPosition() - position).length(); }
};
