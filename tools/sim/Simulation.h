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
};

// Receives each row as soon as it is taken; returning false ends the run.
using RowSink = std::function<bool(const Sample&)>;

// Fills an empty world with the starting population exactly as the window program does,
// drawing from the seed's own rand() sequence.
void buildStartingWorld(World& world, const RunConfig& config);

// Runs one outbreak with a fixed step: the window program's update pass, step after step.
// Rows go to the sink at step 0, every plan.rowInterval steps, and at the last step. When
// given, stepsDone is kept up to date for a progress display on another thread.
RunResult runSimulation(const RunConfig& config, const RowSink& sink,
                        std::atomic<long long>* stepsDone = nullptr);
