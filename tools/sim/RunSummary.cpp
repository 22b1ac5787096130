#include "tools/sim/RunSummary.h"

#include <cstdio>

#include "tools/sim/Simulation.h"

std::string summaryLine(std::uint32_t seed, const RunResult& result) {
    char verdict[96];
    const Outcome& outcome = result.outcome;
    if (outcome.winner == Winner::undecided) {
        std::snprintf(verdict, sizeof verdict, "undecided");
    } else if (outcome.winner == Winner::nobody) {
        std::snprintf(verdict, sizeof verdict, "nobody left at %.3f s", outcome.time);
    } else {
        std::snprintf(verdict, sizeof verdict, "%s won at %.3f s", winnerName(outcome.winner),
                      outcome.time);
    }
    const PopulationCounts& c = result.last.counts;
    char line[512];
    std::snprintf(line, sizeof line,
                  "seed %u: %s; %s %.3f s: %lld agents, %lld living humans (%lld + %lld), "
                  "%lld living zombies, %lld dead awaiting rising, %lld births, %lld risings, "
                  "%lld human deaths, %lld zombie deaths",
                  static_cast<unsigned>(seed), verdict,
                  result.stoppedAtAgentLimit ? "stopped at the agent limit at" : "at",
                  result.last.time, c.agents, c.livingHumansTotal(), c.livingHumans[0],
                  c.livingHumans[1], c.livingZombies, c.deadAwaitingRising, c.births, c.risings,
                  c.humanDeaths, c.zombieDeaths);
    return line;
}
