#pragma once

#include <atomic>
#include <functional>

#include "tools/sim/Outcome.h"
#include "tools/sim/PopulationCounts.h"
#include "tools/sim/RunConfig.h"

class World;

// One CSV row: the census at a simulated time.
struct Sample {
    double time = 0.0;
    PopulationCounts counts;
};

struct RunResult {
    Sample last;  // the census when the run ended
    Outcome outcome;
    long long stepsRun = 0;
    bool stoppedAtAgentLimit = false;  // the list grew past maxAgents
    bool abortedBySink = false;        // the row sink asked to stop (an output failed)
    bool interrupted = false;          // the stop flag was raised
};

// A run's progress for a display on another thread or process: lock-free counters only, so
// that it may live in memory shared between processes.
struct RunProgress {
    std::atomic<long long> stepsDone{0};
    std::atomic<long long> agents{0};      // records in the list after the last step
    std::atomic<long long> agentSteps{0};  // the work done: list sizes summed over the steps
};

// Receives each row as soon as it is taken; returning false ends the run.
using RowSink = std::function<bool(const Sample&)>;

// Fills an empty world with the starting population exactly as the window program does,
// drawing from the seed's own rand() sequence.
void buildStartingWorld(World& world, const RunConfig& config);

// Runs one outbreak with a fixed step: the window program's update pass, step after step.
// Rows go to the sink at step 0, every plan.rowInterval steps, and at the last step. When
// given, progress is kept up to date, and a raised stop flag ends the run after the step
// under way (its rows stay those of the regular times, so they match an uninterrupted run's).
RunResult runSimulation(const RunConfig& config, const RowSink& sink,
                        RunProgress* progress = nullptr, const std::atomic<bool>* stop = nullptr);
