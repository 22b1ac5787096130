#pragma once

#include <cstdint>
#include <string>
#include <vector>

class World;

// Every field of every agent, a column per field in list order, written straight into memory
// the caller owns (the NumPy arrays the module hands out), so that nothing is copied twice.
struct AgentColumns {
    std::uint8_t* agentClass;  // 0 Human, 1 Zombie, as in the state file
    std::int32_t* kind;
    bool* alive;
    bool* fleeing;
    std::int32_t* gender;  // 0 for a zombie
    float* x;
    float* y;
    float* z;
    float* headingX;
    float* headingY;
    float* headingZ;
    float* colourR;
    float* colourG;
    float* colourB;
    float* timer;
    float* health;
    float* speed;
    float* strength;
    float* courage;        // a human's; 0 for a zombie
    float* hunger;         // a zombie's; 0 for a human
    float* hornyness;      // a human's; 0 for a zombie
    std::int64_t* target;  // its place in the list, or -1
};

// The columns' names, in the order of AgentColumns' fields, as the module's dict keys them.
const std::vector<std::string>& agentColumnNames();

// Fills each column with world.size() values.
void fillAgentColumns(const World& world, const AgentColumns& columns);
