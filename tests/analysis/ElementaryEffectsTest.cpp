#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "analysis/ElementaryEffects.h"
#include "analysis/MorrisIndices.h"

namespace {

using Output = std::function<double(const std::vector<double>&)>;

// Trajectories over 4 levels (delta 2/3), starting from the given points and stepping each
// parameter once in the given order: up from the lower half, down from the upper, as a
// Morris design does.
std::vector<MorrisStep> stepsOf(const Output& f, const std::vector<std::vector<double>>& starts,
                                const std::vector<std::vector<std::size_t>>& orders) {
    std::vector<MorrisStep> steps;
    for (std::size_t t = 0; t < starts.size(); ++t) {
        std::vector<double> x = starts[t];
        for (std::size_t i : orders[t]) {
            const double change = x[i] < 0.5 ? 2.0 / 3.0 : -2.0 / 3.0;
            const double before = f(x);
            x[i] += change;
            steps.push_back({t, i, change, before, f(x)});
        }
    }
    return steps;
}

// Of an output linear in the parameters every effect is its slope, with its sign, whether
// the step went up or down; so mu is the slope and mu* its size. A sign turned anywhere
// (the output's change, the step's) turns mu.
TEST(ElementaryEffects, GiveALinearOutputsSlopesWithTheirSigns) {
    const Output f = [](const std::vector<double>& x) { return 3 * x[0] - 2 * x[1] + 0.5 * x[2]; };
    const std::vector<MorrisStep> steps =
        stepsOf(f, {{0, 1, 1.0 / 3}, {2.0 / 3, 1.0 / 3, 1}, {1, 0, 0}},
                {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}});
    const std::vector<std::vector<double>> effects = elementaryEffects(steps, 3, 3);
    const std::vector<double> slopes = {3, -2, 0.5};
    for (std::size_t i = 0; i < 3; ++i) {
        for (double effect : effects[i])
            EXPECT_NEAR(effect, slopes[i], 1e-12);
    }
    const std::vector<MorrisIndex> indices = morrisIndices(effects);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(indices[i].mu.value, slopes[i], 1e-12);
        EXPECT_NEAR(indices[i].muStar.value, std::fabs(slopes[i]), 1e-12);
    }
}

// Of x^2 the effect is the secant's slope: (4/9 - 0) / (2/3) up from 0, (1/9 - 1) / (-2/3)
// down from 1; positive both ways, the output growing with x.
TEST(ElementaryEffects, AreSecantSlopesOfACurvedOutput) {
    const Output f = [](const std::vector<double>& x) { return x[0] * x[0]; };
    const std::vector<std::vector<double>> effects =
        elementaryEffects(stepsOf(f, {{0.0}, {1.0}}, {{0}, {0}}), 1, 2);
    EXPECT_NEAR(effects[0][0], 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(effects[0][1], 4.0 / 3.0, 1e-12);
    EXPECT_NEAR(morrisIndices(effects)[0].mu.value, 1.0, 1e-12);
}

// A step that did not move its parameter (a count rounding two levels to one number) and a
// trajectory without a step of a parameter give no effect, not 0 or an infinity.
TEST(ElementaryEffects, LeaveOutWhatNoStepGave) {
    const std::vector<std::vector<double>> effects =
        elementaryEffects({{0, 0, 0.0, 1.0, 2.0}, {1, 1, -0.5, 1.0, 2.0}}, 2, 2);
    EXPECT_TRUE(std::isnan(effects[0][0]));
    EXPECT_TRUE(std::isnan(effects[0][1]));
    EXPECT_TRUE(std::isnan(effects[1][0]));
    EXPECT_EQ(effects[1][1], -2.0);
}

}  // namespace
