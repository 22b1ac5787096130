#include "agents/Population.h"

#include "agents/Human.h"
#include "agents/World.h"
#include "agents/Zombie.h"

namespace {

Vector3 randomPosition(int width, int height, const RandomSource& draw) {
    const int y = draw() % height;
    const int x = draw() % width;
    return Vector3(static_cast<float>(x), static_cast<float>(y), 0.0f);
}

}  // namespace

void addStartingPopulation(World& world, int width, int height, const RandomSource& draw,
                           const PopulationSize& size) {
    const Vector3 down(0.0f, 1.0f, 0.0f);
    for (int i = 0; i < size.zombies; ++i) {
        world.push_back(
            new Zombie(50.0f, randomPosition(width, height, draw), down, 120.0f, 20.0f, 20.0f));
    }
    for (int i = 0; i < size.humans; ++i) {
        world.push_back(new Human(i % 2, 50.0f, 50.0f, randomPosition(width, height, draw), down,
                                  100.0f, 45.0f, 15.0f));
    }
}
