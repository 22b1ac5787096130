#include "state/RunState.h"

#include "run/StepPlan.h"
#include "state/StateFormat.h"

std::vector<unsigned char> stateOf(const SimulationRun& run) {
    const RunConfig& config = run.config();
    SavedRun saved;
    saved.seed = config.seed;
    saved.width = config.width;
    saved.height = config.height;
    saved.zombies = config.population.zombies;
    saved.humans = config.population.humans;
    saved.winner = static_cast<std::uint8_t>(run.outcome().winner);
    saved.dt = config.dt;
    saved.decidedAt = run.outcome().time;
    saved.maxAgents = config.maxAgents;
    saved.steps = static_cast<std::uint64_t>(run.steps());
    saved.randomDraws = startingDraws(config.population);
    saved.params = run.world().params();
    return encodeState(saved, run.world());
}

Problem runFromState(const std::vector<unsigned char>& bytes, const RunConfig& config,
                     std::unique_ptr<SimulationRun>& run) {
    run = nullptr;
    SavedRun saved;
    World world;
    if (Problem problem = decodeState(bytes.data(), bytes.size(), saved, world))
        return problem;
    // The format itself refuses an unknown winner: its codes are those of Winner.
    static_assert(static_cast<int>(Winner::nobody) == 3, "the state format's largest winner");
    if (saved.steps > static_cast<std::uint64_t>(maxSteps))
        return "the state file holds a run no run can reach";
    RunConfig loaded = config;
    loaded.seed = saved.seed;
    loaded.width = saved.width;
    loaded.height = saved.height;
    loaded.population.zombies = saved.zombies;
    loaded.population.humans = saved.humans;
    loaded.maxAgents = static_cast<std::size_t>(saved.maxAgents);
    loaded.dt = saved.dt;
    loaded.params = saved.params;
    const Outcome outcome{static_cast<Winner>(saved.winner), saved.decidedAt};
    run = std::make_unique<SimulationRun>(loaded, static_cast<long long>(saved.steps), outcome,
                                          world);
    return {};
}
