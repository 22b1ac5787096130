#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "analysis/Sampling.h"
#include "analysis/ScrambledSobol.h"
#include "plan/DesignPoints.h"
#include "plan/RunPlan.h"

namespace {

DesignRange rangeOf(const std::string& text) {
    DesignRange range;
    EXPECT_EQ(readVary(text, standardGridParameters(), range).text(), "");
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
// from B; A and B are the two halves of one point of the scrambled sequence. With the seed a
// factor ABseed runs A's parameters with B's seeds; the dummy runs A's with seeds of its own.
TEST(SobolDesign, FollowsSaltellisScheme) {
    for (const bool seedFactor : {false, true}) {
        SCOPED_TRACE(seedFactor ? "seed a factor" : "common seeds");
        DesignConfig design =
            designOf(DesignKind::sobol, {"reach=1:2", "zombies=1:9", "dt=0.01:0.1"});
        design.seedFactor = seedFactor;
        const long long runs = 2;
        const std::vector<DesignPoint> points = designPoints(design, 1, runs);
        const SaltelliBase base = saltelliBase(3, 5, 1);
        const std::size_t width = seedFactor ? 7 : 6;
        ASSERT_EQ(points.size(), 5u * width);
        ASSERT_EQ(static_cast<long long>(points.size()), designPointCount(design));
        std::set<std::uint64_t> ownSeeds;
        for (std::size_t j = 0; j < 5; ++j) {
            const DesignPoint* p = &points[j * width];
            EXPECT_EQ(p[0].block, "A");
            EXPECT_EQ(p[0].unit, base.a[j]);
            EXPECT_EQ(p[1].block, "B");
            EXPECT_EQ(p[1].unit, base.b[j]);
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(p[2 + i].block, "AB" + std::to_string(i + 1));
                EXPECT_EQ(p[2 + i].sample, static_cast<long long>(j));
                std::vector<double> ab = base.a[j];
                ab[i] = base.b[j][i];
                EXPECT_EQ(p[2 + i].unit, ab);
                EXPECT_EQ(p[2 + i].seedOffset, p[0].seedOffset) << "ABi keeps A's seeds";
            }
            const DesignPoint& dummy = p[width - 1];
            EXPECT_EQ(dummy.block, "dummy");
            EXPECT_EQ(dummy.unit, base.a[j]);
            EXPECT_TRUE(ownSeeds.insert(dummy.seedOffset).second);
            if (seedFactor) {
                EXPECT_EQ(p[5].block, "ABseed");
                EXPECT_EQ(p[5].unit, base.a[j]);
                EXPECT_EQ(p[5].seedOffset, p[1].seedOffset);
                EXPECT_NE(p[0].seedOffset, p[1].seedOffset);
                EXPECT_TRUE(ownSeeds.insert(p[0].seedOffset).second);
                EXPECT_TRUE(ownSeeds.insert(p[1].seedOffset).second);
            } else {
                EXPECT_EQ(p[0].seedOffset, 0u);
                EXPECT_EQ(p[1].seedOffset, 0u);
            }
        }
        // Seeds S + offset + r for r < runs: the sets of two points never overlap.
        for (std::uint64_t one : ownSeeds) {
            for (std::uint64_t other : ownSeeds)
                EXPECT_TRUE(one == other || one + runs <= other || other + runs <= one);
        }
    }
}

// --until-ci doubles the runs a point keeping the runs it has: every seed a point runs with
// R runs it runs again with 2R, up to grownRunsLimit; a design of one run a point keeps the
// seeds it always had (the dummy's j + 1, or 3j, 3j + 1, 3j + 2 with the seed a factor).
TEST(SobolDesign, KeepsAPointsSeedsWhenItsRunsDouble) {
    for (const bool seedFactor : {false, true}) {
        DesignConfig design = designOf(DesignKind::sobol, {"reach=1:2", "zombies=1:9"});
        design.seedFactor = seedFactor;
        for (const long long runs : {2LL, 4LL, 6LL, grownRunsLimit / 2}) {
            SCOPED_TRACE(std::to_string(runs) + (seedFactor ? " seed a factor" : " common"));
            const std::vector<DesignPoint> fewer = designPoints(design, 1, runs);
            const std::vector<DesignPoint> more = designPoints(design, 1, 2 * runs);
            ASSERT_EQ(fewer.size(), more.size());
            for (std::size_t p = 0; p < fewer.size(); ++p)
                EXPECT_EQ(fewer[p].seedOffset, more[p].seedOffset) << "point " << p;
        }
        const std::vector<DesignPoint> one = designPoints(design, 1, 1);
        const std::size_t width = seedFactor ? 6 : 5;
        for (std::size_t j = 0; j < 5; ++j) {
            EXPECT_EQ(one[j * width + width - 1].seedOffset, seedFactor ? 3 * j + 2 : j + 1);
            EXPECT_EQ(one[j * width].seedOffset, seedFactor ? 3 * j : 0);
        }
    }
}

// No base sample is wasted on A = B, and the base samples are balanced: with N a power of
// two, each parameter's [0, 1) in N strata holds one A and one B in each. Dropping or
// repeating a base sample breaks it.
TEST(SobolDesign, BaseSamplesAreBalancedAndDistinct) {
    DesignConfig design = designOf(DesignKind::sobol, {"reach=1:2", "zombies=1:9"});
    design.samples = 32;
    const std::vector<DesignPoint> points = designPoints(design, 4, 1);
    for (const char* block : {"A", "B"}) {
        for (std::size_t i = 0; i < 2; ++i) {
            std::set<int> strata;
            for (const DesignPoint& point : points) {
                if (point.block == block)
                    strata.insert(static_cast<int>(std::floor(point.unit[i] * 32)));
            }
            EXPECT_EQ(strata.size(), 32u) << block << " parameter " << i;
        }
    }
    for (std::size_t j = 0; j < 32; ++j)
        EXPECT_NE(points[j * 5].unit, points[j * 5 + 1].unit) << "base sample " << j;
}

// Each parameter's range in N equal strata, each taken by exactly one point.
TEST(LatinDesign, TakesEveryStratumOnce) {
    DesignConfig design = designOf(DesignKind::lhs, {"reach=1:2", "rising_delay=0:30"});
    design.samples = 50;
    const std::vector<DesignPoint> points = designPoints(design, 9, 1);
    ASSERT_EQ(points.size(), 50u);
    for (std::size_t i = 0; i < 2; ++i) {
        std::set<int> strata;
        for (const DesignPoint& point : points)
            strata.insert(static_cast<int>(std::floor(point.unit[i] * 50)));
        EXPECT_EQ(strata.size(), 50u) << "parameter " << i;
    }
    EXPECT_NE(designPoints(design, 10, 1)[0].unit, points[0].unit) << "the seed draws the strata";
    for (const DesignPoint& point : points)
        EXPECT_EQ(point.seedOffset, 0u) << "the common seeds";
    // With the seed a factor every point runs seeds of its own, none of them the common ones.
    design.seedFactor = true;
    const std::vector<DesignPoint> own = designPoints(design, 9, 3);
    for (std::size_t j = 0; j < own.size(); ++j) {
        EXPECT_EQ(own[j].unit, points[j].unit) << "the same points";
        EXPECT_EQ(own[j].seedOffset, 3u * (j + 1));
    }
}

// A trajectory moves one parameter per step, by Morris's delta p/(2(p-1)), every parameter
// once, and stays on the grid of levels within [0, 1].
TEST(MorrisDesign, MovesOneParameterAtATimeByDelta) {
    const DesignConfig design =
        designOf(DesignKind::morris, {"reach=1:2", "zombies=1:9", "dt=0.01:0.1"});
    const std::vector<DesignPoint> points = designPoints(design, 3, 2);
    ASSERT_EQ(points.size(), 4u * 5u);
    ASSERT_EQ(static_cast<long long>(points.size()), designPointCount(design));
    const double delta = 4.0 / (2.0 * 3.0);
    for (std::size_t t = 0; t < 4; ++t) {
        EXPECT_EQ(points[t * 5].block, "start");
        std::set<std::string> moved;
        for (std::size_t s = 1; s < 4; ++s) {
            const DesignPoint& before = points[t * 5 + s - 1];
            const DesignPoint& after = points[t * 5 + s];
            EXPECT_EQ(after.seedOffset, 0u) << "a parameter's step keeps the common seeds";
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
        // The dummy's step: the last point again, with two seeds no other point runs.
        const DesignPoint& dummy = points[t * 5 + 4];
        EXPECT_EQ(dummy.block, "dummy");
        EXPECT_EQ(dummy.unit, points[t * 5 + 3].unit);
        EXPECT_EQ(dummy.seedOffset, 2u * (t + 1));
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
