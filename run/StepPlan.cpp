#include "run/StepPlan.h"

#include <algorithm>
#include <cmath>

float simulationStep(double dt) {
    return static_cast<float>(dt);
}

StepPlan planSteps(double seconds, double dt, double every) {
    StepPlan plan;
    plan.steps = std::llround(std::min(seconds / dt, maxSteps));
    plan.rowInterval = std::max(1LL, std::llround(std::min(every / dt, maxSteps)));
    return plan;
}
