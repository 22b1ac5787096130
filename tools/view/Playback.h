#pragma once

#include <functional>
#include <memory>
#include <string>

#include "run/SimulationRun.h"
#include "tools/view/Lineage.h"

// What the viewer's keys do to a run, without a window: pause and resume, single steps while
// paused, and the speed, from one step a frame up to as many as a frame's time allows.
class Playback {
public:
    explicit Playback(std::unique_ptr<SimulationRun> run);

    // Speeds are levels: 2^level steps a frame up to fastestLevel, where a frame steps until
    // its time is up.
    static constexpr int fastestLevel = 11;

    // One frame's steps: none while paused or once the run has grown past its agent limit;
    // else 2^level, or fewer when `outOfTime`, asked after each step, says the frame's time is
    // up (at least one).
    void advanceFrame(const std::function<bool()>& outOfTime);
    void togglePause() { paused_ = !paused_; }
    // One step, while paused (and within the agent limit).
    void stepWhilePaused();
    void faster();
    void slower();

    bool paused() const { return paused_; }
    bool atAgentLimit() const;
    int level() const { return level_; }
    SimulationRun& run() { return *run_; }
    const SimulationRun& run() const { return *run_; }
    // Who infected whom since the viewer took the run up.
    const EpidemicTally& lineage() const { return lineage_->tally(); }

    // The status bar: the speed (it leads, so that it stays in one place while the numbers
    // after it change width), simulated time, step and the counts.
    std::string statusLine() const;

private:
    // "1 step a frame", "4 steps a frame", "fastest", with ", paused" while paused.
    std::string speedText() const;

    std::unique_ptr<SimulationRun> run_;
    std::unique_ptr<Lineage> lineage_;  // watches *run_, so it lives where the run does
    bool paused_ = false;
    int level_ = 0;
};
