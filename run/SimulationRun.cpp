#include "run/SimulationRun.h"

#include "agents/AgentTally.h"
#include "agents/Passes.h"
#include "agents/World.h"
#include "run/PopulationCounts.h"
#include "run/PrivateRand.h"
#include "run/StepPlan.h"

std::uint64_t startingDraws(const PopulationSize& population) {
    return 2 * (static_cast<std::uint64_t>(population.zombies) +
                static_cast<std::uint64_t>(population.humans));
}

SimulationRun::SimulationRun(const RunConfig& config)
    : config_(config), dt_(simulationStep(config.dt)) {
    world_.setParams(config.params);
    PrivateRand rand(config.seed);
    addStartingPopulation(
        world_, config.width, config.height, [&rand] { return rand.next(); }, config.population);
    tracker_.observe(0.0, takeLivingCensus(world_));
}

SimulationRun::SimulationRun(const RunConfig& config, long long steps, const Outcome& outcome,
                             World& agents)
    : config_(config), dt_(simulationStep(config.dt)), steps_(steps), tracker_(outcome) {
    world_.setParams(config.params);
    world_.splice(world_.end(), agents);
}

void SimulationRun::setParams(const ModelParams& params) {
    config_.params = params;
    world_.setParams(params);
}

void SimulationRun::step() {
    updatePass(world_, dt_);
    ++steps_;
    // The pass's index kept the census as it went: no walk of the world after each step.
    const AgentTally* tally = world_.tallyAfterPass();
    tracker_.observe(time(), tally != nullptr ? takeLivingCensus(*tally) : takeLivingCensus(world_));
}
