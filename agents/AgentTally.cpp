#include "agents/AgentTally.h"

#include "agents/Human.h"
#include "agents/Zombie.h"

AgentTally::Class AgentTally::classOf(const Agent& agent) {
    if (dynamic_cast<const Human*>(&agent) != nullptr)
        return humanClass;
    if (dynamic_cast<const Zombie*>(&agent) != nullptr)
        return zombieClass;
    return otherClass;
}

AgentTally::Key AgentTally::keyOf(const Agent& agent, Class c) {
    const Kind kind = agent.kind == humanKind    ? humanKindKey
                      : agent.kind == zombieKind ? zombieKindKey
                                                 : otherKind;
    const bool gender0 = c == humanClass && static_cast<const Human&>(agent).gender == 0;
    return key(c, kind, agent.alive, gender0);
}
