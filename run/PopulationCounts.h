#pragma once

#include "agents/Population.h"

class World;
struct AgentTally;

// One census of the world, as a CSV row reports it. Agents are never removed, so the
// running totals follow from what the list holds: every Human beyond the starting ones was
// born, every Zombie beyond the starting ones rose from a dead human.
struct PopulationCounts {
    long long agents = 0;                // records in the list, dead ones included
    long long livingHumans[2] = {0, 0};  // by gender 0 and 1
    long long livingZombies = 0;
    long long deadAwaitingRising = 0;  // dead humans whose zombie has not risen yet
    long long births = 0;
    long long risings = 0;
    long long humanDeaths = 0;
    long long zombieDeaths = 0;

    long long livingHumansTotal() const { return livingHumans[0] + livingHumans[1]; }
    bool operator==(const PopulationCounts& other) const;
};

// The full census: walks the world once and looks at each record's class.
PopulationCounts countPopulation(const World& world, const PopulationSize& start);
// The same census from a tally of the world's agents (World::tallyAfterPass()), without a walk.
PopulationCounts countPopulation(const AgentTally& tally, const PopulationSize& start);

// The three numbers that decide an outbreak, cheap enough to take after every step.
struct LivingCensus {
    long long humans = 0;
    long long zombies = 0;
    long long deadAwaitingRising = 0;
};

// A living agent of kind human is a Human, a living one of kind zombie a Zombie; a dead
// record of kind human is a Human waiting to rise. So kind and alive suffice here.
LivingCensus takeLivingCensus(const World& world);
LivingCensus takeLivingCensus(const AgentTally& tally);
