#pragma once

#include <functional>
#include <memory>

#include "run/SimulationRun.h"
#include "tools/view/Lineage.h"
#include "tools/view/RunHistory.h"

// A jump to a simulated time: the run the viewer started from (the seed's start or the
// state opened) made afresh and stepped to round(T / dt) steps, as dreadmoor-sim computes
// it, a frame's worth of steps at a time so that the window stays alive meanwhile. The chart's
// history and the lineage are taken on the way, from the origin, so that the run jumped to
// shows its whole course and every zombie's generation as one watched from the start would.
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
    // The run at the target step, once done, with its lineage and history. They go
    // together: the lineage watches the run, and is let go before it.
    struct Jumped {
        std::unique_ptr<SimulationRun> run;
        std::unique_ptr<Lineage> lineage;
        RunHistory history;
    };
    // The jump is empty after.
    Jumped take() { return {std::move(run_), std::move(lineage_), std::move(history_)}; }

private:
    std::unique_ptr<SimulationRun> run_;
    std::unique_ptr<Lineage> lineage_;
    RunHistory history_;
    long long first_;
    long long target_;
};
