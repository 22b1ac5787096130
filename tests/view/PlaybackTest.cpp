// What the viewer's keys do to a run, without a window: how many steps a frame takes at each
// speed and in the frame's time, and a run that has outgrown its agent limit standing still.
#include <gtest/gtest.h>

#include "tools/view/Playback.h"

namespace {

// At one step a frame, where the speeds count frames rather than the clock.
Playback playbackOf(std::size_t maxAgents = 200000) {
    RunConfig config;
    config.seed = 7;
    config.dt = 0.05;
    config.maxAgents = maxAgents;
    Playback playback(std::make_unique<SimulationRun>(config));
    while (playback.level() < 0)
        playback.faster();
    return playback;
}

const auto neverOutOfTime = [] { return false; };
constexpr double aFrame = 1.0 / 60.0;

// A run starts as it would unfold: a simulated second a wall second.
TEST(Playback, ARunStartsAtRealTime) {
    RunConfig config;
    config.seed = 7;
    config.dt = 0.05;
    Playback playback(std::make_unique<SimulationRun>(config));
    EXPECT_EQ(playback.level(), Playback::realTimeLevel);
    EXPECT_EQ(playback.statusLine().rfind("real time  0.00 s  step 0", 0), 0u)
        << playback.statusLine();
    for (int frame = 0; frame < 120; ++frame)
        playback.advanceFrame(aFrame, neverOutOfTime);
    EXPECT_NEAR(playback.run().time(), 2.0, 0.05);
}

TEST(Playback, EachSpeedTakesTwiceTheStepsOfTheOneBelow) {
    Playback playback = playbackOf();
    long long expected = 0;
    for (int level = 0; level < Playback::fastestLevel; ++level) {
        playback.advanceFrame(aFrame, neverOutOfTime);
        expected += 1LL << level;
        EXPECT_EQ(playback.run().steps(), expected) << "level " << level;
        playback.faster();
    }
}

// Below one step a frame the speed follows the wall clock: at real time a run of 0.05 s
// steps takes 20 steps in a wall second, whatever the frame rate.
TEST(Playback, SlowSpeedsFollowTheWallClock) {
    const struct {
        int level;
        const char* speed;
        double framesPerSecond;
        long long stepsInTwoSeconds;
    } cases[] = {{-1, "8x real time", 60.0, 320},
                 {Playback::realTimeLevel, "real time", 60.0, 40},
                 {Playback::realTimeLevel, "real time", 7.0, 40},
                 {Playback::realTimeLevel, "real time", 500.0, 40},
                 {Playback::slowestLevel, "1/4 real time", 60.0, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        Playback playback = playbackOf();
        while (playback.level() > c.level)
            playback.slower();
        EXPECT_EQ(playback.statusLine().rfind(std::string(c.speed) + "  ", 0), 0u)
            << playback.statusLine();
        const int frames = static_cast<int>(2.0 * c.framesPerSecond);
        for (int i = 0; i < frames; ++i)
            playback.advanceFrame(1.0 / c.framesPerSecond, neverOutOfTime);
        // The clock's sum of frame times may fall a rounding short of the last step.
        EXPECT_NEAR(static_cast<double>(playback.run().steps()),
                    static_cast<double>(c.stepsInTwoSeconds), 1.0);
    }
}

TEST(Playback, TheSlowestSpeedIsTheLastAndALongFrameBringsNoBurst) {
    Playback playback = playbackOf();
    for (int i = 0; i < 20; ++i)
        playback.slower();
    EXPECT_EQ(playback.level(), Playback::slowestLevel);
    while (playback.level() < Playback::realTimeLevel)
        playback.faster();
    // A hundred seconds in one frame: only a quarter of a second's 5 steps are made up.
    playback.advanceFrame(100.0, neverOutOfTime);
    EXPECT_EQ(playback.run().steps(), 5);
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
        playback.advanceFrame(aFrame, [&] { return ++asked >= c.stepsInTime; });
        EXPECT_EQ(playback.run().steps(), c.steps);
    }
}

TEST(Playback, PausedFramesTakeNoStepAndTheRightArrowOne) {
    Playback playback = playbackOf();
    playback.stepWhilePaused();  // not paused: the arrow does nothing
    playback.togglePause();
    playback.advanceFrame(aFrame, neverOutOfTime);
    EXPECT_EQ(playback.run().steps(), 0);
    playback.stepWhilePaused();
    EXPECT_EQ(playback.run().steps(), 1);
    EXPECT_EQ(playback.statusLine().rfind("1 step a frame, paused  0.05 s  step 1  ", 0), 0u)
        << playback.statusLine();
}

TEST(Playback, ARunPastItsAgentLimitStandsStill) {
    Playback playback = playbackOf(10);  // fewer than the starting population
    playback.advanceFrame(aFrame, neverOutOfTime);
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

// The viewer follows who infected whom as it plays: every risen zombie has a generation one
// above its infector's, and the overlay's lines say so.
TEST(Playback, TheLineageFollowsTheRunAsItPlays) {
    Playback playback = playbackOf();
    // A minute at one step a frame.
    for (int frame = 0; frame < 1200; ++frame)
        playback.advanceFrame(aFrame, neverOutOfTime);
    const EpidemicTally& lineage = playback.lineage();
    ASSERT_FALSE(lineage.links().empty()) << "by now some of the dead have risen";
    for (const TransmissionLink& link : lineage.links()) {
        EXPECT_EQ(lineage.generationOf(link.zombie), lineage.generationOf(link.infector) + 1);
        EXPECT_EQ(lineage.infectorOf(link.zombie), link.infector);
    }
    const TransmissionLink& first = lineage.links().front();
    const std::vector<std::string> lines = lineageLines(lineage, first.zombie);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Place: " + std::to_string(first.zombie));
    EXPECT_EQ(lines[1], "Generation: 1");
    EXPECT_EQ(lines[2], "Infector: " + std::to_string(first.infector));
    EXPECT_EQ(lineageLines(lineage, 0)[2], "Infector: none, a starting zombie");

    // A jump puts a run computed afresh in its place; the lineage follows that one from then on.
    const std::size_t links = lineage.links().size();
    Playback fresh = playbackOf();
    auto run = std::make_unique<SimulationRun>(fresh.run().config());
    auto watcher = std::make_unique<Lineage>(*run);
    playback.replaceRun(std::move(run), std::move(watcher));
    EXPECT_TRUE(playback.lineage().links().empty());
    for (int frame = 0; frame < 1200; ++frame)
        playback.advanceFrame(aFrame, neverOutOfTime);
    EXPECT_EQ(playback.lineage().links().size(), links);
}

struct OverlayCase {
    const char* name;
    std::vector<RunEvent> events;
    std::uint32_t place;
    std::vector<std::string> lines;
};

RunEvent eventOf(AgentEventKind kind, std::uint32_t agent, std::uint32_t other, double time) {
    RunEvent e;
    e.kind = kind;
    e.agent = agent;
    e.other = other;
    e.time = time;
    return e;
}

TEST(Playback, TheOverlayNamesGenerationInfectorAndVictims) {
    std::vector<RunEvent> many;
    for (std::uint32_t human = 2; human < 12; ++human)
        many.push_back(eventOf(AgentEventKind::infection, human, 0, human));
    const OverlayCase cases[] = {
        {"a starting zombie without victims",
         {},
         1,
         {"Place: 1", "Generation: 0", "Infector: none, a starting zombie", "Victims: 0"}},
        {"ten victims, eight listed",
         many,
         0,
         {"Place: 0", "Generation: 0", "Infector: none, a starting zombie",
          "Victims: 10 (2, 3, 4, 5, 6, 7, 8, 9, 2 more)"}},
        {"a risen zombie",
         {eventOf(AgentEventKind::infection, 2, 1, 1), eventOf(AgentEventKind::rising, 2, 20, 9)},
         20,
         {"Place: 20", "Generation: 1", "Infector: 1", "Victims: 0"}},
        {"a zombie risen before the viewer took the run up",
         {eventOf(AgentEventKind::rising, 5, 21, 9)},
         21,
         {"Place: 21", "Generation: unknown (rose before the viewer took the run up)"}},
    };
    for (const OverlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        EpidemicTally tally(2, 30);
        for (const RunEvent& e : c.events)
            tally.add(e);
        EXPECT_EQ(lineageLines(tally, c.place), c.lines);
    }
}

TEST(Playback, GenerationColoursRunFromGreenToRed) {
    const struct {
        int generation;
        Vector3 colour;
    } cases[] = {{0, Vector3(0.0f, 1.0f, 0.0f)},
                 {4, Vector3(1.0f, 1.0f, 0.0f)},
                 {8, Vector3(1.0f, 0.0f, 0.0f)},
                 {30, Vector3(1.0f, 0.0f, 0.0f)}};
    for (const auto& c : cases) {
        const Vector3 colour = generationColour(c.generation);
        EXPECT_EQ(colour.x, c.colour.x) << c.generation;
        EXPECT_EQ(colour.y, c.colour.y) << c.generation;
        EXPECT_EQ(colour.z, c.colour.z) << c.generation;
    }
}

}  // namespace
