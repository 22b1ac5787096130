#pragma once

#include <memory>
#include <string>
#include <vector>

#include "agents/World.h"
#include "tools/sim/Outcome.h"
#include "tools/sim/RunConfig.h"

struct SavedRun;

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

    // Loads a state file's bytes; null with `problem` set to one line when they are not a
    // valid state. The config's seed, field, populations, agent limit and dt are the state's;
    // its seconds and every are kept from `config`.
    static std::unique_ptr<SimulationRun> fromState(const std::vector<unsigned char>& bytes,
                                                    const RunConfig& config, std::string& problem);

    // One update pass of dt, then the census that decides the outcome.
    void step();

    const RunConfig& config() const { return config_; }
    long long steps() const { return steps_; }
    // Simulated seconds: steps times dt, in double precision from dt as given.
    double time() const { return static_cast<double>(steps_) * config_.dt; }
    World& world() { return world_; }
    const World& world() const { return world_; }
    const Outcome& outcome() const { return tracker_.outcome(); }

    // The state file's bytes of the run as it is now.
    std::vector<unsigned char> state() const;

private:
    SimulationRun(const RunConfig& config, long long steps, const Outcome& outcome);

    RunConfig config_;
    World world_;
    float dt_;
    long long steps_ = 0;
    OutcomeTracker tracker_;
};
