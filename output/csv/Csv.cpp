#include "output/csv/Csv.h"

#include <cstdio>

#include "run/Simulation.h"

TableSchema populationSchema() {
    return TableSchema({"time_s", "agents", "living_humans_gender0", "living_humans_gender1",
                        "living_zombies", "dead_awaiting_rising", "births", "risings",
                        "human_deaths", "zombie_deaths"});
}

std::string csvHeader() {
    return populationSchema().header();
}

std::string csvRow(const Sample& sample) {
    const PopulationCounts& c = sample.counts;
    char line[256];
    std::snprintf(line, sizeof line, "%.6f,%lld,%lld,%lld,%lld,%lld,%lld,%lld,%lld,%lld\n",
                  sample.time, c.agents, c.livingHumans[0], c.livingHumans[1], c.livingZombies,
                  c.deadAwaitingRising, c.births, c.risings, c.humanDeaths, c.zombieDeaths);
    return line;
}
