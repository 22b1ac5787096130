#pragma once

#include <functional>
#include <memory>
#include <string>

#include "run/SimulationRun.h"
#include "tools/view/Lineage.h"

// What the viewer's keys do to a run, without a window: pause and resume, single steps while
// paused, and the speed, from a quarter of real time (a simulated second in four wall
// seconds) up to as many steps as a frame's time allows. A run starts at real time, as it
// would unfold, whatever the frame rate.
class Playback {
public:
    explicit Playback(std::unique_ptr<SimulationRun> run);

    // Speeds are levels. From 0: 2^level steps a frame up to fastestLevel, where a frame steps
    // until its time is up. Below 0 the speed follows the wall clock rather than the frames:
    // 2^(level - realTimeLevel) times real time, from 8 times down to a quarter.
    static constexpr int fastestLevel = 11;
    static constexpr int realTimeLevel = -4;
    static constexpr int slowestLevel = -6;

    // One frame's steps, `wallSeconds` after the frame before: none while paused or once the
    // run has grown past its agent limit; else 2^level, or at a clock-bound speed the steps
    // whose simulated time has come; fewer when `outOfTime`, asked after each step, says the
    // frame's time is up (at least one).
    void advanceFrame(double wallSeconds, const std::function<bool()>& outOfTime);
    void togglePause() {
        paused_ = !paused_;
        owed_ = 0.0;
    }
    // One step, while paused (and within the agent limit).
    void stepWhilePaused();
    void faster();
    void slower();

    // Goes on from these parameters (checked by modelParamProblem()) at this step, as a run
    // of its own: the status says "forked at step K".
    void fork(const ModelParams& params);
    // Shows another run from now on (a jump's), with the lineage that watches it, at the same
    // speed and pause; no longer forked.
    void replaceRun(std::unique_ptr<SimulationRun> run, std::unique_ptr<Lineage> lineage);

    bool paused() const { return paused_; }
    bool atAgentLimit() const;
    int level() const { return level_; }
    SimulationRun& run() { return *run_; }
    const SimulationRun& run() const { return *run_; }
    // Who infected whom since the viewer took the run up.
    const EpidemicTally& lineage() const { return lineage_->tally(); }

    // The status bar: the speed (it leads, so that it stays in one place while the numbers
    // after it change width), simulated time, step and the counts, then the parameters that
    // differ from the model's and the step of a fork.
    std::string statusLine() const;

private:
    // "1/4 real time", "real time", "8x real time", "1 step a frame", "4 steps a frame",
    // "fastest", with ", paused" while paused.
    std::string speedText() const;

    // How many steps a frame takes at a clock-bound speed, carrying what is left over.
    long long clockSteps(double wallSeconds);

    std::unique_ptr<SimulationRun> run_;
    std::unique_ptr<Lineage> lineage_;  // watches *run_, so it lives where the run does
    bool paused_ = false;
    int level_ = realTimeLevel;
    // Simulated seconds the clock has granted and no step has taken yet.
    double owed_ = 0.0;
    long long forkedAt_ = -1;  // the step of the last parameter change, or -1
};
