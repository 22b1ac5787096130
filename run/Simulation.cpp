#include "run/Simulation.h"

#include <memory>

#include "agents/AgentTally.h"
#include "agents/World.h"
#include "run/SimulationRun.h"
#include "run/StepPlan.h"

RunResult runSimulation(SimulationRun& run, const RowSink& sink, const RunControl& control) {
    const RunConfig& config = run.config();
    const StepPlan plan = planSteps(config.seconds, config.dt, config.every);
    RunResult result;
    result.stepsRun = run.steps();

    // Nothing but the steps changes the world while this loop runs (the sinks only read it):
    // the passes need not read every agent again, and after a step the census is the tally
    // its pass kept.
    World& world = run.world();
    const bool edited = world.editedBetweenPasses;
    world.editedBetweenPasses = false;
    bool stepped = false;
    auto census = [&] {
        result.last.time = run.time();
        const AgentTally* tally = stepped ? world.tallyAfterPass() : nullptr;
        result.last.counts = tally != nullptr ? countPopulation(*tally, config.population)
                                              : countPopulation(world, config.population);
    };
    std::unique_ptr<RunEventRecorder> recorder;
    if (control.events)
        recorder = std::make_unique<RunEventRecorder>(run, control.events);
    auto sample = [&] {
        census();
        if (!sink(result.last) || (recorder && recorder->failed()))
            result.abortedBySink = true;
    };
    auto report = [&] {
        if (control.progress == nullptr)
            return;
        const auto agents = static_cast<long long>(world.size());
        control.progress->agents.store(agents, std::memory_order_relaxed);
        control.progress->agentSteps.fetch_add(agents, std::memory_order_relaxed);
        control.progress->stepsDone.store(run.steps(), std::memory_order_relaxed);
    };
    auto pastAgentLimit = [&] { return world.size() > config.maxAgents; };

    auto snapshot = [&] {
        if (control.snapshotSteps > 0 && run.steps() % control.snapshotSteps == 0 &&
            !control.snapshot(run))
            result.abortedBySink = true;
    };

    report();
    if (run.steps() == 0) {
        snapshot();
        sample();
    } else {
        census();
    }
    result.stoppedAtAgentLimit = pastAgentLimit();
    while (run.steps() < plan.steps && !result.abortedBySink && !result.stoppedAtAgentLimit) {
        run.step();
        stepped = true;
        const long long step = run.steps();
        result.stepsRun = step;
        report();
        if (pastAgentLimit()) {
            result.stoppedAtAgentLimit = true;
            sample();
            break;
        }
        snapshot();
        if (step % plan.rowInterval == 0 || step == plan.steps)
            sample();
        if (control.checkpointSteps > 0 && step % control.checkpointSteps == 0 &&
            step < plan.steps && !control.checkpoint(run)) {
            result.abortedBySink = true;
        }
        if (control.stop != nullptr && control.stop->load(std::memory_order_relaxed)) {
            result.interrupted = true;
            break;
        }
    }
    world.editedBetweenPasses = edited;
    result.outcome = run.outcome();
    return result;
}
