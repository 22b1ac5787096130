#include <gtest/gtest.h>

#include <set>

#include "plan/RunPlan.h"

namespace {

GridAxis axis(const GridParameter* parameter, const std::vector<double>& values) {
    GridAxis made;
    made.parameter = parameter;
    for (double value : values)
        made.values.push_back({std::to_string(static_cast<long long>(value)), value});
    return made;
}

// Settings in the order given with the last option varying fastest, the seeds inside: runs
// 0..2 are the first setting's seeds, and every setting has the same seeds.
TEST(RunPlan, NumbersRunsSettingBySettingWithTheSeedsInside) {
    const RunPlan plan({axis(standardGridParameters().find("humans"), {10, 20}),
                        axis(standardGridParameters().find("width"), {100, 200, 300}),
                        axis(standardGridParameters().find("zombies"), {5})},
                       3);
    EXPECT_EQ(plan.settings(), 6);
    EXPECT_EQ(plan.runs(), 18);
    RunConfig base;
    base.seed = 40;
    base.height = 77;
    struct Expected {
        long long run;
        int humans, width;
        unsigned seed;
    };
    for (const Expected& e :
         {Expected{0, 10, 100, 40}, Expected{2, 10, 100, 42}, Expected{3, 10, 200, 40},
          Expected{8, 10, 300, 42}, Expected{9, 20, 100, 40}, Expected{17, 20, 300, 42}}) {
        const RunConfig config = plan.configOf(e.run, base);
        EXPECT_EQ(config.population.humans, e.humans) << "run " << e.run;
        EXPECT_EQ(config.width, e.width) << "run " << e.run;
        EXPECT_EQ(config.seed, e.seed) << "run " << e.run;
        EXPECT_EQ(config.population.zombies, 5);
        EXPECT_EQ(config.height, 77) << "what the grid does not name stays the base's";
    }
    EXPECT_EQ(describeSetting(plan, plan.settingOf(10)), "humans 20, width 100, zombies 5");
}

TEST(RunPlan, WithoutAxesIsOneSettingOfTheBase) {
    const RunPlan plan({}, 4);
    EXPECT_EQ(plan.settings(), 1);
    RunConfig base;
    base.seed = 7;
    EXPECT_EQ(plan.configOf(3, base).seed, 10u);
    EXPECT_EQ(plan.configOf(3, base).dt, base.dt);
}

// A design's run r of a point runs S + the point's seed offset + r: the seed as a factor
// gives A and B seeds of their own, and the dummy seeds no other point runs.
TEST(RunPlan, DesignPointsRunTheirOwnSeeds) {
    ExperimentConfig experiment;
    experiment.runs = 2;
    experiment.base.seed = 100;
    DesignConfig design;
    design.kind = DesignKind::sobol;
    design.samples = 4;
    design.seedFactor = true;
    DesignRange range;
    ASSERT_EQ(readVary("reach=1:2", standardGridParameters(), range).text(), "");
    design.vary.push_back(range);
    experiment.setDesign(design);
    const RunPlan plan = runPlanOf(experiment);
    ASSERT_EQ(plan.settings(), 4 * 5);
    std::set<unsigned> seeds;
    for (long long run = 0; run < plan.runs(); ++run) {
        const DesignPoint& point =
            plan.design()->points[static_cast<std::size_t>(plan.settingOf(run))];
        const unsigned seed = plan.configOf(run, experiment.base).seed;
        EXPECT_EQ(seed, 100u + point.seedOffset + static_cast<unsigned>(run % 2));
        if (point.block == "A" || point.block == "B" || point.block == "dummy") {
            EXPECT_TRUE(seeds.insert(seed).second) << "run " << run << " " << point.block;
        }
    }
    EXPECT_EQ(seeds.size(), 4u * 3u * 2u);
}

}  // namespace
