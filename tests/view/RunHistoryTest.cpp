// The chart's numbers and the jump to a time, without a window.
#include <gtest/gtest.h>

#include "run/PopulationCounts.h"
#include "state/RunState.h"
#include "tools/view/RunHistory.h"
#include "tools/view/TimeJump.h"

namespace {

RunConfig seed7() {
    RunConfig config;
    config.seed = 7;
    config.dt = 0.05;
    return config;
}

TEST(RunHistory, APointAFrameThatFoundTheRunMovedOn) {
    SimulationRun run(seed7());
    RunHistory history;
    history.observe(run);
    history.observe(run);  // the same step: no new point
    run.step();
    run.step();
    history.observe(run);
    ASSERT_EQ(history.points().size(), 2u);
    EXPECT_DOUBLE_EQ(history.points()[1].time, 0.1);
    const PopulationCounts c = countPopulation(run.world(), run.config().population);
    EXPECT_EQ(history.points()[1].zombies, static_cast<double>(c.livingZombies));
    EXPECT_EQ(history.points()[1].humans0 + history.points()[1].humans1,
              static_cast<double>(c.livingHumans[0] + c.livingHumans[1]));
}

TEST(RunHistory, ALongRunKeepsItsWholeCourseInBoundedMemory) {
    SimulationRun run(seed7());
    RunHistory history(16);
    for (int i = 0; i < 100; ++i) {
        run.step();
        history.observe(run);
    }
    EXPECT_LE(history.points().size(), 16u);
    EXPECT_DOUBLE_EQ(history.points().front().time, 0.05);
    EXPECT_GT(history.points().back().time, 4.0);
}

TEST(RunHistory, TheScaleIsLogarithmicOnceTheCountsSpanDecades) {
    SimulationRun run(seed7());  // 20 zombies, 35 humans: within a decade
    RunHistory history;
    history.observe(run);
    EXPECT_FALSE(history.spansDecades());
    RunConfig crowd = seed7();
    crowd.population.humans = 400;
    crowd.population.zombies = 3;
    SimulationRun big(crowd);
    history.clear();
    history.observe(big);
    EXPECT_TRUE(history.spansDecades());
}

TEST(TimeJump, EndsAtTheStepDreadmoorSimTakesForTheTime) {
    const auto origin = [] { return std::make_unique<SimulationRun>(seed7()); };
    TimeJump jump(origin, 1.234);  // round(24.68) = 25 steps
    EXPECT_EQ(jump.targetStep(), 25);
    int frames = 0;
    int stepsInFrame = 0;
    while (!jump.advance([&] { return ++stepsInFrame % 10 == 0; }))
        ++frames;
    EXPECT_EQ(frames, 2);  // 10, 10 and the last 5
    EXPECT_DOUBLE_EQ(jump.progress(), 1.0);
    const std::unique_ptr<SimulationRun> jumped = jump.take().run;
    SimulationRun straight(seed7());
    for (int i = 0; i < 25; ++i)
        straight.step();
    EXPECT_EQ(stateOf(*jumped), stateOf(straight));
}

// A jump computes on its way what watching the run from its start would have shown: the
// chart's whole course and every zombie's generation (seed 7's first risings come within a
// minute, so a jump to 60 s has later generations to lose).
TEST(TimeJump, TakesTheChartAndTheLineageOnTheWay) {
    const auto origin = [] { return std::make_unique<SimulationRun>(seed7()); };
    TimeJump jump(origin, 60.0);
    while (!jump.advance([] { return false; })) {
    }
    TimeJump::Jumped taken = jump.take();
    const std::unique_ptr<SimulationRun>& jumped = taken.run;
    const std::unique_ptr<Lineage>& lineage = taken.lineage;
    const RunHistory& history = taken.history;

    SimulationRun watched(seed7());
    const Lineage watching(watched);
    RunHistory chart;
    chart.observe(watched);
    while (watched.steps() < 1200) {
        watched.step();
        chart.observe(watched);
    }
    ASSERT_FALSE(watching.tally().links().empty()) << "no zombie rose in the minute";
    EXPECT_EQ(lineage->tally().links().size(), watching.tally().links().size());
    for (std::uint32_t place = 0; place < watched.world().size(); ++place)
        EXPECT_EQ(lineage->tally().generationOf(place), watching.tally().generationOf(place))
            << place;
    ASSERT_EQ(history.points().size(), chart.points().size());
    EXPECT_DOUBLE_EQ(history.points().front().time, 0.0);
    EXPECT_DOUBLE_EQ(history.points().back().time, chart.points().back().time);
    EXPECT_EQ(history.points().back().zombies, chart.points().back().zombies);
    EXPECT_EQ(history.outcome().winner, chart.outcome().winner);

    // The lineage goes on watching the run jumped to.
    const std::size_t links = lineage->tally().links().size();
    for (int i = 0; i < 1200; ++i)
        jumped->step();
    EXPECT_GT(lineage->tally().links().size(), links);
}

TEST(TimeJump, ATimeBeforeTheOriginGoesToTheOrigin) {
    const auto origin = [] {
        auto run = std::make_unique<SimulationRun>(seed7());
        for (int i = 0; i < 40; ++i)
            run->step();
        return run;
    };
    TimeJump jump(origin, 1.0);
    EXPECT_EQ(jump.targetStep(), 40);
    EXPECT_TRUE(jump.advance([] { return false; }));
    EXPECT_EQ(jump.take().run->steps(), 40);
}

}  // namespace
