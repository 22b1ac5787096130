#pragma once

class Agent;

// What an update pass tells a watcher of the outbreak's course. Each comes at the moment it
// happens within the pass, so their order is the pass's order.
enum class AgentEventKind {
    infection,    // a living human's health fell below 0; other: the agent whose hit did it
    rising,       // a dead human's zombie was appended; other: the new zombie
    birth,        // a newborn was appended; agent: the newborn, other: the human it came from
    zombieDeath,  // a living zombie's health fell below 0; other: its attacker
};

// Watches a world's update passes. The passes only call it; it must not change the world.
class AgentEvents {
public:
    virtual ~AgentEvents() = default;
    virtual void happened(AgentEventKind kind, const Agent& agent, const Agent& other) = 0;
};

// An attack that reports the kill it makes: when the target was alive and the hit leaves it
// dead. Without a watcher this is the plain attack.
void attackReported(Agent& attacker, const float& dt, const float& reach, AgentEvents* events);
