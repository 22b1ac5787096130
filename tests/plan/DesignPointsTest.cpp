#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "analysis/Sampling.h"
#include "plan/DesignPoints.h"
#include "plan/RunPlan.h"

namespace {

DesignRange rangeOf(const std::string& text) {
    DesignRange range;
    EXPECT_EQ(readVary(text, standardGridParameters(), range), "");
    return range;
}

DesignConfig designOf(DesignKind kind, const std::vector<std::string>& vary) {
    DesignConfig design;
    design.kind = kind;
    for (const std::string& text : vary)
        design.vary.push_back(rangeOf(text));
    design.samples = 5;
    design.trajectories = 4;
    design.levels = 4;
    return design;
}

// Saltelli's scheme: for each base sample, A, B, then ABi: A with only its i-th coordinate
// from B; A and B are the two halves of one point of the sequence.
TEST(SobolDesign, FollowsSaltellisScheme) {
    const DesignConfig design =
        designOf(DesignKind::sobol, {"reach=1:2", "zombies=1:9", "dt=0.01:0.1"});
    const std::vector<DesignPoint> points = designPoints(design, 1);
    const std::vector<std::vector<double>> sequence = sobolSequence(6, 5);
    ASSERT_EQ(points.size(), 5u * 5u);
    for (std::size_t j = 0; j < 5; ++j) {
        const DesignPoint* p = &points[j * 5];
        const std::vector<double> a(sequence[j].begin(), sequence[j].begin() + 3);
        const std::vector<double> b(sequence[j].begin() + 3, sequence[j].end());
        EXPECT_EQ(p[0].block, "A");
        EXPECT_EQ(p[0].unit, a);
        EXPECT_EQ(p[1].block, "B");
        EXPECT_EQ(p[1].unit, b);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(p[2 + i].block, "AB" + std::to_string(i + 1));
            EXPECT_EQ(p[2 + i].sample, static_cast<long long>(j));
            std::vector<double> ab = a;
            ab[i] = b[i];
            EXPECT_EQ(p[2 + i].unit, ab);
        }
    }
}

// Each parameter's range in N equal strata, each taken by exactly one point.
TEST(LatinDesign, TakesEveryStratumOnce) {
    DesignConfig design = designOf(DesignKind::lhs, {"reach=1:2", "rising_delay=0:30"});
    design.samples = 50;
    const std::vector<DesignPoint> points = designPoints(design, 9);
    ASSERT_EQ(points.size(), 50u);
    for (std::size_t i = 0; i < 2; ++i) {
        std::set<int> strata;
        for (const DesignPoint& point : points)
            strata.insert(static_cast<int>(std::floor(point.unit[i] * 50)));
        EXPECT_EQ(strata.size(), 50u) << "parameter " << i;
    }
    EXPECT_NE(designPoints(design, 10)[0].unit, points[0].unit) << "the seed draws the strata";
}

// A trajectory moves one parameter per step, by Morris's delta p/(2(p-1)), every parameter
// once, and stays on the grid of levels within [0, 1].
TEST(MorrisDesign, MovesOneParameterAtATimeByDelta) {
    const DesignConfig design =
        designOf(DesignKind::morris, {"reach=1:2", "zombies=1:9", "dt=0.01:0.1"});
    const std::vector<DesignPoint> points = designPoints(design, 3);
    ASSERT_EQ(points.size(), 4u * 4u);
    const double delta = 4.0 / (2.0 * 3.0);
    for (std::size_t t = 0; t < 4; ++t) {
        EXPECT_EQ(points[t * 4].block, "start");
        std::set<std::string> moved;
        for (std::size_t s = 1; s < 4; ++s) {
            const DesignPoint& before = points[t * 4 + s - 1];
            const DesignPoint& after = points[t * 4 + s];
            int changed = 0;
            for (std::size_t i = 0; i < 3; ++i) {
                if (after.unit[i] == before.unit[i])
                    continue;
                ++changed;
                EXPECT_NEAR(std::fabs(after.unit[i] - before.unit[i]), delta, 1e-12);
                EXPECT_EQ(after.block, design.vary[i].parameter->name);
                EXPECT_GE(after.unit[i], 0.0);
                EXPECT_LE(after.unit[i], 1.0);
            }
            EXPECT_EQ(changed, 1);
            moved.insert(after.block);
        }
        EXPECT_EQ(moved.size(), 3u);
    }
}

struct ValueCase {
    std::string vary;
    double unit;
    std::string text;
};

// A point's value is the one its run takes and its tables show: whole numbers for counts
// in equal parts of the range, the model's parameters in single precision.
TEST(DesignValues, AreWhatTheRunTakes) {
    for (const ValueCase& c :
         {ValueCase{"zombies=5:30", 0.0, "5"}, ValueCase{"zombies=5:30", 0.9999, "30"},
          ValueCase{"zombies=5:30", 0.5, "18"}, ValueCase{"dt=0.01:0.02", 0.5, "0.015"},
          ValueCase{"reach=10:20", 1.0 / 3.0, "13.333333"}}) {
        SCOPED_TRACE(c.vary);
        const GridValue value = designValue(rangeOf(c.vary), c.unit);
        EXPECT_EQ(value.text, c.text);
        EXPECT_EQ(value.value, std::strtod(c.text.c_str(), nullptr));
    }
}

// The plan of a design takes point p's values for setting p, and the seeds inside.
TEST(DesignPlan, RunsEveryPointWithTheSameSeeds) {
    ExperimentConfig experiment;
    experiment.runs = 3;
    experiment.base.seed = 40;
    experiment.setDesign(designOf(DesignKind::lhs, {"humans=1:99"}));
    const RunPlan plan = runPlanOf(experiment);
    ASSERT_NE(plan.design(), nullptr);
    EXPECT_EQ(plan.settings(), 5);
    EXPECT_EQ(plan.runs(), 15);
    for (long long run = 0; run < plan.runs(); ++run) {
        const RunConfig config = plan.configOf(run, experiment.base);
        const DesignPoint& point = plan.design()->points[static_cast<std::size_t>(run / 3)];
        EXPECT_EQ(config.seed, 40u + static_cast<unsigned>(run % 3));
        EXPECT_EQ(config.population.humans,
                  static_cast<int>(designValue(experiment.design().vary[0], point.unit[0]).value));
    }
}

}  // namespace
