#pragma once

#include <string>
#include <vector>

class Agent;

// The overlay's lines for an agent: "Type: Zombie", health and hunger for kind 1 (the risen
// remains of a human show a hunger of 0.0); "Type: Human", health, courage and hornyness for
// kind 0. Values as printf's "%.1f" prints them, whatever the float.
std::vector<std::string> statusLines(const Agent& agent);

// "label: value" with the value formatted as "%.1f"; never truncated, never overflows.
std::string labelledValue(const char* label, float value);
