#pragma once

#include <cstdint>

#include "agents/World.h"
#include "run/Outcome.h"
#include "run/RunConfig.h"

// One outbreak in progress at a fixed step: its world, the steps it has taken and its outcome
// so far. dreadmoor-sim and the viewer both advance runs through this, so that they compute
// the same run, and a run loaded from its state goes on exactly as the run that saved it.
class SimulationRun {
public:
    // The window program's start: the starting population drawn from the seed's own rand()
    // sequence, with the outcome of step 0 observed.
    explicit SimulationRun(const RunConfig& config);
    SimulationRun(const SimulationRun&) = delete;
    SimulationRun& operator=(const SimulationRun&) = delete;

    // A run restored from its parts, as a state file keeps them: it takes over the agents.
    SimulationRun(const RunConfig& config, long long steps, const Outcome& outcome, World& agents);

    // One update pass of dt, then the census that decides the outcome.
    void step();

    // The rules' numbers from the next step on (checked by modelParamProblem()); the agents
    // already in the world keep the values they came with.
    void setParams(const ModelParams& params);

    const RunConfig& config() const { return config_; }
    long long steps() const { return steps_; }
    // Simulated seconds: steps times dt, in double precision from dt as given.
    double time() const { return static_cast<double>(steps_) * config_.dt; }
    World& world() { return world_; }
    const World& world() const { return world_; }
    const Outcome& outcome() const { return tracker_.outcome(); }

private:
    RunConfig config_;
    World world_;
    float dt_;
    long long steps_ = 0;
    OutcomeTracker tracker_;
};

// The numbers a run draws from its seed's generator: two for each agent of the starting
// population, and nothing after.
std::uint64_t startingDraws(const PopulationSize& population);
