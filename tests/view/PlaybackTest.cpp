// What the viewer's keys do to a run, without a window: how many steps a frame takes at each
// speed and in the frame's time, and a run that has outgrown its agent limit standing still.
#include <gtest/gtest.h>

#include "tools/view/Playback.h"

namespace {

Playback playbackOf(std::size_t maxAgents = 200000) {
    RunConfig config;
    config.seed = 7;
    config.dt = 0.05;
    config.maxAgents = maxAgents;
    return Playback(std::make_unique<SimulationRun>(config));
}

const auto neverOutOfTime = [] { return false; };

TEST(Playback, EachSpeedTakesTwiceTheStepsOfTheOneBelow) {
    Playback playback = playbackOf();
    long long expected = 0;
    for (int level = 0; level < Playback::fastestLevel; ++level) {
        playback.advanceFrame(neverOutOfTime);
        expected += 1LL << level;
        EXPECT_EQ(playback.run().steps(), expected) << "level " << level;
        playback.faster();
    }
}

// The status bar names what makes the run another model's, and nothing for the model's own.
TEST(Playback, TheStatusNamesEveryParameterThatDiffers) {
    Playback playback = playbackOf();
    EXPECT_EQ(playback.statusLine().find("reach"), std::string::npos);
    ModelParams params;
    params.reach = 30.0f;
    params.newborn.strength = 22.5f;
    playback.run().setParams(params);
    const std::string status = playback.statusLine();
    EXPECT_NE(status.find("  newborn.strength 22.5, reach 30"), std::string::npos) << status;
}

TEST(Playback, AFrameEndsWhenItsTimeIsUp) {
    const struct {
        int level;
        int stepsInTime;
        long long steps;
    } cases[] = {{0, 0, 1}, {3, 3, 3}, {3, 20, 8}, {Playback::fastestLevel, 5000, 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Playback playback = playbackOf();
        for (int level = 0; level < c.level; ++level)
            playback.faster();
        int asked = 0;
        playback.advanceFrame([&] { return ++asked >= c.stepsInTime; });
        EXPECT_EQ(playback.run().steps(), c.steps);
    }
}

TEST(Playback, PausedFramesTakeNoStepAndTheRightArrowOne) {
    Playback playback = playbackOf();
    playback.stepWhilePaused();  // not paused: the arrow does nothing
    playback.togglePause();
    playback.advanceFrame(neverOutOfTime);
    EXPECT_EQ(playback.run().steps(), 0);
    playback.stepWhilePaused();
    EXPECT_EQ(playback.run().steps(), 1);
    EXPECT_EQ(playback.statusLine().rfind("1 step a frame, paused  0.05 s  step 1  ", 0), 0u)
        << playback.statusLine();
}

TEST(Playback, ARunPastItsAgentLimitStandsStill) {
    Playback playback = playbackOf(10);  // fewer than the starting population
    playback.advanceFrame(neverOutOfTime);
    playback.togglePause();
    playback.stepWhilePaused();
    EXPECT_EQ(playback.run().steps(), 0);
    EXPECT_EQ(playback.statusLine().rfind("stopped at the agent limit  0.00 s  step 0", 0), 0u)
        << playback.statusLine();
}

// As dreadmoor-sim, the viewer stops a run only once its list is larger than the limit: a
// list of exactly the limit (the 55 agents of the start) goes on, one more stands still.
TEST(Playback, AListOfExactlyTheLimitGoesOn) {
    Playback atTheLimit = playbackOf(55);
    atTheLimit.togglePause();
    atTheLimit.stepWhilePaused();
    EXPECT_EQ(atTheLimit.run().steps(), 1) << atTheLimit.statusLine();
    Playback past = playbackOf(54);
    past.togglePause();
    past.stepWhilePaused();
    EXPECT_EQ(past.run().steps(), 0) << past.statusLine();
}

}  // namespace
