#pragma once

#include <functional>

class World;

// A source of non-negative random integers; the window program uses the C library's rand().
using RandomSource = std::function<int()>;

struct PopulationSize {
    int zombies = 20;
    int humans = 35;
};

// Appends the starting population, with the world's starting values: all zombies, then the
// humans with genders 0, 1, 0, ...
// Each agent draws two numbers, the first for its y (modulo height), the second for its x.
void addStartingPopulation(World& world, int width, int height, const RandomSource& draw,
                           const PopulationSize& size = PopulationSize());
