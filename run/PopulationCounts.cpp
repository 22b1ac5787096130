#include "run/PopulationCounts.h"

#include "agents/AgentTally.h"
#include "agents/Human.h"
#include "agents/World.h"
#include "agents/Zombie.h"

bool PopulationCounts::operator==(const PopulationCounts& other) const {
    return agents == other.agents && livingHumans[0] == other.livingHumans[0] &&
           livingHumans[1] == other.livingHumans[1] && livingZombies == other.livingZombies &&
           deadAwaitingRising == other.deadAwaitingRising && births == other.births &&
           risings == other.risings && humanDeaths == other.humanDeaths &&
           zombieDeaths == other.zombieDeaths;
}

PopulationCounts countPopulation(const World& world, const PopulationSize& start) {
    PopulationCounts counts;
    long long humans = 0;
    long long zombies = 0;
    for (const Agent* agent : world) {
        ++counts.agents;
        // A risen human's record has kind zombie but is still a Human: the class, not the
        // kind, tells births from risings.
        if (const auto* human = dynamic_cast<const Human*>(agent)) {
            ++humans;
            if (human->alive) {
                ++counts.livingHumans[human->gender == 0 ? 0 : 1];
            } else {
                ++counts.humanDeaths;
                if (human->kind == humanKind)
                    ++counts.deadAwaitingRising;
            }
        } else if (dynamic_cast<const Zombie*>(agent) != nullptr) {
            ++zombies;
            if (agent->alive) {
                ++counts.livingZombies;
            } else {
                ++counts.zombieDeaths;
            }
        }
    }
    counts.births = humans - start.humans;
    counts.risings = zombies - start.zombies;
    return counts;
}

LivingCensus takeLivingCensus(const World& world) {
    LivingCensus census;
    for (const Agent* agent : world) {
        if (agent->alive) {
            if (agent->kind == humanKind) {
                ++census.humans;
            } else {
                ++census.zombies;
            }
        } else if (agent->kind == humanKind) {
            ++census.deadAwaitingRising;
        }
    }
    return census;
}

PopulationCounts countPopulation(const AgentTally& tally, const PopulationSize& start) {
    PopulationCounts counts;
    long long humans = 0;
    long long zombies = 0;
    for (std::size_t k = 0; k < AgentTally::keys; ++k) {
        const long long n = tally.counts[k];
        const auto key = static_cast<AgentTally::Key>(k);
        const bool alive = AgentTally::aliveOf(key);
        counts.agents += n;
        switch (AgentTally::classOf(key)) {
            case AgentTally::humanClass:
                humans += n;
                if (alive) {
                    counts.livingHumans[AgentTally::gender0Of(key) ? 0 : 1] += n;
                } else {
                    counts.humanDeaths += n;
                    if (AgentTally::kindOf(key) == AgentTally::humanKindKey)
                        counts.deadAwaitingRising += n;
                }
                break;
            case AgentTally::zombieClass:
                zombies += n;
                if (alive) {
                    counts.livingZombies += n;
                } else {
                    counts.zombieDeaths += n;
                }
                break;
            case AgentTally::otherClass:
                break;
        }
    }
    counts.births = humans - start.humans;
    counts.risings = zombies - start.zombies;
    return counts;
}

LivingCensus takeLivingCensus(const AgentTally& tally) {
    LivingCensus census;
    for (std::size_t k = 0; k < AgentTally::keys; ++k) {
        const auto key = static_cast<AgentTally::Key>(k);
        const AgentTally::Kind kind = AgentTally::kindOf(key);
        if (AgentTally::aliveOf(key)) {
            if (kind == AgentTally::humanKindKey) {
                census.humans += tally.counts[k];
            } else {
                census.zombies += tally.counts[k];
            }
        } else if (kind == AgentTally::humanKindKey) {
            census.deadAwaitingRising += tally.counts[k];
        }
    }
    return census;
}
