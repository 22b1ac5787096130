#include "app/StatusText.h"

#include <cstdio>

#include "agents/Human.h"
#include "agents/Zombie.h"

std::string labelledValue(const char* label, float value) {
    // "%.1f" of the most negative finite float takes 42 characters; snprintf is bounded anyway.
    char number[64];
    std::snprintf(number, sizeof number, "%.1f", static_cast<double>(value));
    return std::string(label) + ": " + number;
}

std::vector<std::string> statusLines(const Agent& agent) {
    if (agent.kind == zombieKind) {
        const auto* zombie = dynamic_cast<const Zombie*>(&agent);
        return {"Type: Zombie", labelledValue("Health", agent.health),
                labelledValue("Hunger", zombie != nullptr ? zombie->hunger : 0.0f)};
    }
    const auto& human = static_cast<const Human&>(agent);
    return {"Type: Human", labelledValue("Health", human.health),
            labelledValue("Courage", human.courage), labelledValue("Hornyness", human.hornyness)};
}
