#include "tools/sim/Simulation.h"

#include "agents/Passes.h"
#include "agents/World.h"
#include "tools/sim/PrivateRand.h"
#include "tools/sim/StepPlan.h"

void buildStartingWorld(World& world, const RunConfig& config) {
    PrivateRand rand(config.seed);
    addStartingPopulation(
        world, config.width, config.height, [&rand] { return rand.next(); }, config.population);
}

RunResult runSimulation(const RunConfig& config, const RowSink& sink, RunProgress* progress,
                        const std::atomic<bool>* stop) {
    World world;
    buildStartingWorld(world, config);

    const float dt = simulationStep(config.dt);
    const StepPlan plan = planSteps(config.seconds, config.dt, config.every);
    RunResult result;
    OutcomeTracker tracker;

    auto sample = [&](long long step) {
        result.last.time = static_cast<double>(step) * config.dt;
        result.last.counts = countPopulation(world, config.population);
        if (!sink(result.last))
            result.abortedBySink = true;
    };
    auto report = [&](long long step) {
        if (progress == nullptr)
            return;
        const auto agents = static_cast<long long>(world.size());
        progress->agents.store(agents, std::memory_order_relaxed);
        progress->agentSteps.fetch_add(agents, std::memory_order_relaxed);
        progress->stepsDone.store(step, std::memory_order_relaxed);
    };

    tracker.observe(0.0, takeLivingCensus(world));
    report(0);
    sample(0);
    if (world.size() > config.maxAgents)
        result.stoppedAtAgentLimit = true;
    for (long long step = 1;
         step <= plan.steps && !result.abortedBySink && !result.stoppedAtAgentLimit; ++step) {
        updatePass(world, dt);
        result.stepsRun = step;
        tracker.observe(static_cast<double>(step) * config.dt, takeLivingCensus(world));
        report(step);
        if (world.size() > config.maxAgents) {
            result.stoppedAtAgentLimit = true;
            sample(step);
            break;
        }
        if (step % plan.rowInterval == 0 || step == plan.steps)
            sample(step);
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
            result.interrupted = true;
            break;
        }
    }
    result.outcome = tracker.outcome();
    return result;
}
