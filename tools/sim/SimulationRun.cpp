#include "tools/sim/SimulationRun.h"

#include "agents/Passes.h"
#include "tools/sim/PopulationCounts.h"
#include "tools/sim/PrivateRand.h"
#include "tools/sim/StepPlan.h"
#include "tools/state/StateFormat.h"

namespace {

// Each agent of the starting population draws two numbers, and nothing draws after.
std::uint64_t startingDraws(const PopulationSize& population) {
    return 2 * (static_cast<std::uint64_t>(population.zombies) +
                static_cast<std::uint64_t>(population.humans));
}

}  // namespace

SimulationRun::SimulationRun(const RunConfig& config)
    : config_(config), dt_(simulationStep(config.dt)) {
    PrivateRand rand(config.seed);
    addStartingPopulation(
        world_, config.width, config.height, [&rand] { return rand.next(); }, config.population);
    tracker_.observe(0.0, takeLivingCensus(world_));
}

SimulationRun::SimulationRun(const RunConfig& config, long long steps, const Outcome& outcome)
    : config_(config), dt_(simulationStep(config.dt)), steps_(steps), tracker_(outcome) {}

std::unique_ptr<SimulationRun> SimulationRun::fromState(const std::vector<unsigned char>& bytes,
                                                        const RunConfig& config,
                                                        std::string& problem) {
    SavedRun saved;
    World world;
    problem = decodeState(bytes.data(), bytes.size(), saved, world);
    if (!problem.empty())
        return nullptr;
    // The format itself refuses an unknown winner: its codes are those of Winner.
    static_assert(static_cast<int>(Winner::nobody) == 3, "the state format's largest winner");
    if (saved.steps > static_cast<std::uint64_t>(maxSteps)) {
        problem = "the state file holds a run no run can reach";
        return nullptr;
    }
    RunConfig loaded = config;
    loaded.seed = saved.seed;
    loaded.width = saved.width;
    loaded.height = saved.height;
    loaded.population.zombies = saved.zombies;
    loaded.population.humans = saved.humans;
    loaded.maxAgents = static_cast<std::size_t>(saved.maxAgents);
    loaded.dt = saved.dt;
    const Outcome outcome{static_cast<Winner>(saved.winner), saved.decidedAt};
    std::unique_ptr<SimulationRun> run(
        new SimulationRun(loaded, static_cast<long long>(saved.steps), outcome));
    run->world_.splice(run->world_.end(), world);
    return run;
}

void SimulationRun::step() {
    updatePass(world_, dt_);
    ++steps_;
    tracker_.observe(time(), takeLivingCensus(world_));
}

std::vector<unsigned char> SimulationRun::state() const {
    SavedRun saved;
    saved.seed = config_.seed;
    saved.width = config_.width;
    saved.height = config_.height;
    saved.zombies = config_.population.zombies;
    saved.humans = config_.population.humans;
    saved.winner = static_cast<std::uint8_t>(outcome().winner);
    saved.dt = config_.dt;
    saved.decidedAt = outcome().time;
    saved.maxAgents = config_.maxAgents;
    saved.steps = static_cast<std::uint64_t>(steps_);
    saved.randomDraws = startingDraws(config_.population);
    return encodeState(saved, world_);
}
