#include <gtest/gtest.h>

#include "run/StepPlan.h"

namespace {

struct PlanCase {
    double seconds, dt, every;
    long long steps, rowInterval;
};

void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.seconds << " s at dt " << c.dt << ", rows every " << c.every << " s";
}

class StepPlanCases : public ::testing::TestWithParam<PlanCase> {};

TEST_P(StepPlanCases, CountsStepsAndRowIntervalByRounding) {
    const PlanCase c = GetParam();
    const StepPlan plan = planSteps(c.seconds, c.dt, c.every);
    EXPECT_EQ(plan.steps, c.steps);
    EXPECT_EQ(plan.rowInterval, c.rowInterval);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepPlanCases,
    ::testing::Values(PlanCase{600.0, 1.0 / 60.0, 1.0, 36000, 60},  // the defaults
                      PlanCase{600.0, 0.016667, 1.0, 35999, 60},    // 600 / 0.016667 = 35999.3
                      PlanCase{1.0, 0.01, 0.1, 100, 10},            // dt is not exact in float
                      PlanCase{10.0, 0.25, 1.0, 40, 4},
                      PlanCase{2.5, 1.0, 2.0, 3, 2},    // half a step rounds up
                      PlanCase{0.0, 0.1, 1.0, 0, 10},   // no steps: the start row only
                      PlanCase{1.0, 0.1, 0.01, 10, 1},  // rows at least one step apart
                      PlanCase{1.0, 0.1, 1e300, 10, 1000000000000000}));

TEST(StepPlan, SimulationStepIsTheSinglePrecisionStep) {
    EXPECT_EQ(simulationStep(1.0 / 60.0), 1.0f / 60.0f);
    EXPECT_EQ(simulationStep(0.016667), 0.016667f);
}

}  // namespace
