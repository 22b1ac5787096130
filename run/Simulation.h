#pragma once

#include <atomic>
#include <functional>

#include "run/Outcome.h"
#include "run/PopulationCounts.h"
#include "run/RunConfig.h"
#include "run/RunEvents.h"

class SimulationRun;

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
    bool abortedBySink = false;        // a row or event sink asked to stop (an output failed)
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

// Receives the run at each checkpoint; returning false (the state could not be kept) ends it.
using StateSink = std::function<bool(const SimulationRun&)>;

// What watches and steers a run besides its rows, all optional: progress kept up to date for
// a display on another thread or process; a stop flag that ends the run after the step under
// way (its rows stay those of the regular times, so they match an uninterrupted run's); and a
// state sink called every checkpointSteps steps; and a sink of the run's events (infections,
// risings, births, zombie deaths) as they happen, which watching leaves the run as it is.
struct RunControl {
    RunProgress* progress = nullptr;
    const std::atomic<bool>* stop = nullptr;
    long long checkpointSteps = 0;
    StateSink checkpoint;
    EventSink events;  // none: the run is not watched at all
    // Called with the run at step 0 (when it starts there) and every snapshotSteps steps
    // after; returning false (its output failed) ends the run.
    long long snapshotSteps = 0;
    StateSink snapshot;
};

// Runs the outbreak on from where `run` stands to round(seconds / dt) steps of its fixed step:
// the window program's update pass, step after step. Rows go to the sink at the regular times
// (every plan.rowInterval steps and at the last step) after the run's present step, and at
// step 0 when it starts there: a run resumed from its state writes the rows that the run that
// saved it had not written yet.
RunResult runSimulation(SimulationRun& run, const RowSink& sink,
                        const RunControl& control = RunControl());
