#pragma once

#include <functional>
#include <memory>

#include "run/SimulationRun.h"

// A jump to a simulated time: the run the viewer started from (the seed's start or the
// state opened) made afresh and stepped to round(T / dt) steps, as dreadmoor-sim computes
// it, a frame's worth of steps at a time so that the window stays alive meanwhile.
class TimeJump {
public:
    using Origin = std::function<std::unique_ptr<SimulationRun>()>;

    // A time before the origin's own goes to the origin.
    TimeJump(const Origin& origin, double seconds);

    // Steps until done or until `outOfTime` says the frame's time is up; true once done.
    bool advance(const std::function<bool()>& outOfTime);
    // From 0 to 1.
    double progress() const;
    long long targetStep() const { return target_; }
    // The run at the target step, once done; the jump is empty after.
    std::unique_ptr<SimulationRun> take() { return std::move(run_); }

private:
    std::unique_ptr<SimulationRun> run_;
    long long first_;
    long long target_;
};
