/*
 * Fills a world with its starting zombies and humans at random whole-pixel positions, with the
 * world's params giving their starting values.
 */
#include "agents/Population.h"

#include "agents/Human.h"
#include "agents/World.h"
#include "agents/Zombie.h"

namespace {

Vector3 randomPosition(int width, int height, const RandomSource& draw) {
    // width and height must be positive; positions fall in 0..width-1 by 0..height-1.
    const int y = draw() % height;
    const int x = draw() % width;
    return Vector3(static_cast<float>(x), static_cast<float>(y), 0.0f);
}

}  // namespace

void addStartingPopulation(World& world, int width, int height, const RandomSource& draw,
                           const PopulationSize& size) {
    const ModelParams& params = world.params();
    for (int i = 0; i < size.zombies; ++i)
        world.push_back(Zombie::fresh(randomPosition(width, height, draw), params.zombie));
    for (int i = 0; i < size.humans; ++i)
        world.push_back(Human::starting(i % 2, randomPosition(width, height, draw), params.human));
}
