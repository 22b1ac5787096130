/*
 * Replays the run from its origin toward a target step, a slice per call. Each new step feeds the
 * jump's own history. take hands over the result.
 */
#include "tools/view/TimeJump.h"

#include <algorithm>

#include "run/StepPlan.h"

TimeJump::TimeJump(const Origin& origin, double seconds)
    : run_(origin()),
      lineage_(std::make_unique<Lineage>(*run_)),
      first_(run_->steps()),
      target_(std::max(first_, planSteps(seconds, run_->config().dt, 1.0).steps)) {
    history_.observe(*run_);
}

bool TimeJump::advance(const std::function<bool()>& outOfTime) {
    // Reaching the agent limit counts as done, so the jump then ends short of its target.
    while (run_->steps() < target_ && run_->world().size() <= run_->config().maxAgents) {
        run_->step();
        history_.observe(*run_);
        if (outOfTime())
            break;
    }
    return run_->steps() >= target_ || run_->world().size() > run_->config().maxAgents;
}

double TimeJump::progress() const {
    // A jump with nothing to step is complete at once; this also avoids dividing by zero.
    if (target_ == first_)
        return 1.0;
    return static_cast<double>(run_->steps() - first_) / static_cast<double>(target_ - first_);
}
