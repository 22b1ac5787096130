#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/RunState.h"

namespace {

RunConfig explosion() {
    RunConfig config;
    config.seed = 1;
    config.dt = 0.05;
    return config;
}

// A run saved at any step and loaded goes on exactly as the run that never stopped: the same
// state, byte for byte, after the same number of steps. Seed 1 at 0.05 s explodes from about
// 1,200 s (step 24,000) on: the later points lie in the middle of it.
TEST(SimulationRun, LoadedFromItsStateGoesOnAsIfNeverStopped) {
    const long long savePoints[] = {0, 5, 24000, 26000};
    const long long end = 26600;
    SimulationRun straight(explosion());
    std::vector<std::vector<unsigned char>> saved;
    for (long long step = 0; step <= end; ++step) {
        for (long long point : savePoints) {
            if (step == point)
                saved.push_back(stateOf(straight));
        }
        if (step < end)
            straight.step();
    }
    ASSERT_GT(straight.world().size(), 1000u) << "the explosion did not come";
    const std::vector<unsigned char> finalState = stateOf(straight);

    for (std::size_t i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(savePoints[i]);
        std::string problem;
        std::unique_ptr<SimulationRun> resumed;
        problem = runFromState(saved[i], RunConfig(), resumed).text();
        ASSERT_NE(resumed, nullptr) << problem;
        EXPECT_EQ(resumed->steps(), savePoints[i]);
        EXPECT_EQ(resumed->config().dt, 0.05);
        EXPECT_EQ(resumed->config().seed, 1u);
        while (resumed->steps() < end)
            resumed->step();
        EXPECT_EQ(stateOf(*resumed), finalState);
        EXPECT_EQ(resumed->outcome().winner, straight.outcome().winner);
        EXPECT_EQ(resumed->outcome().time, straight.outcome().time);
    }
}

TEST(SimulationRun, KeepsTheCallersSecondsAndRowsButTakesTheRestFromTheState) {
    RunConfig config = explosion();
    config.width = 500;
    config.population.humans = 7;
    config.maxAgents = 1234;
    const SimulationRun original(config);
    RunConfig asked;
    asked.seconds = 90.0;
    asked.every = 0.5;
    std::string problem;
    std::unique_ptr<SimulationRun> loaded;
    problem = runFromState(stateOf(original), asked, loaded).text();
    ASSERT_NE(loaded, nullptr) << problem;
    EXPECT_EQ(loaded->config().width, 500);
    EXPECT_EQ(loaded->config().population.humans, 7);
    EXPECT_EQ(loaded->config().maxAgents, 1234u);
    EXPECT_EQ(loaded->config().seconds, 90.0);
    EXPECT_EQ(loaded->config().every, 0.5);
}

TEST(SimulationRun, BadStateIsRefusedWithOneLine) {
    std::string problem;
    std::unique_ptr<SimulationRun> none;
    problem = runFromState({'n', 'o', 'p', 'e'}, RunConfig(), none).text();
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(problem, "not a dreadmoor state file");
}

// Changing the parameters of a run loaded from its state is the same run as changing them at
// that step without stopping: a fork of a saved run costs nothing but its own steps.
TEST(SimulationRun, AForkFromAStateIsTheChangeMadeAtThatStep) {
    RunConfig config;
    config.seed = 7;
    config.dt = 0.05;
    ModelParams changed;
    changed.newborn.strength = 60.0f;
    changed.reach = 26.0f;
    changed.ladder.near = 150.0f;
    const long long before = 400, after = 300;

    SimulationRun straight(config);
    for (long long i = 0; i < before; ++i)
        straight.step();
    const std::vector<unsigned char> saved = stateOf(straight);
    straight.setParams(changed);
    for (long long i = 0; i < after; ++i)
        straight.step();

    std::string problem;
    std::unique_ptr<SimulationRun> fork;
    problem = runFromState(saved, config, fork).text();
    ASSERT_NE(fork, nullptr) << problem;
    EXPECT_EQ(fork->config().params.reach, ModelParams().reach) << "the state's own parameters";
    fork->setParams(changed);
    for (long long i = 0; i < after; ++i)
        fork->step();
    EXPECT_EQ(stateOf(*fork), stateOf(straight));

    std::unique_ptr<SimulationRun> unchanged;
    problem = runFromState(saved, config, unchanged).text();
    for (long long i = 0; i < after; ++i)
        unchanged->step();
    EXPECT_NE(stateOf(*unchanged), stateOf(straight)) << "the change must show in the run";
}

}  // namespace
