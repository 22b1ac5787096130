#include "agents/AgentEvents.h"

#include "agents/Agent.h"

void attackReported(Agent& attacker, const float& dt, const float& reach, AgentEvents* events) {
    Agent* victim = attacker.target;
    // A target already dead (a human hit again, a zombie destroyed before) makes no event.
    const bool watched = events != nullptr && victim != nullptr && victim->alive;
    attacker.attack(dt, reach);
    if (watched && !victim->alive) {
        events->happened(
            victim->kind == humanKind ? AgentEventKind::infection : AgentEventKind::zombieDeath,
            *victim, attacker);
    }
}
