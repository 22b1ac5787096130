// The event log of a long seeded run against its population rows, straight and resumed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "run/RunEvents.h"
#include "run/Simulation.h"
#include "run/SimulationRun.h"
#include "state/RunState.h"

namespace {

// Seed 4 at 0.05 s has births, risings and zombie deaths, and the humans win at 256 s.
RunConfig seed4(double seconds) {
    RunConfig config;
    config.seed = 4;
    config.dt = 0.05;
    config.seconds = seconds;
    return config;
}

bool sameEvent(const RunEvent& a, const RunEvent& b) {
    return a.step == b.step && a.time == b.time && a.kind == b.kind && a.agent == b.agent &&
           a.other == b.other && a.x == b.x && a.y == b.y;
}

// Runs on to the run's --seconds with its events logged, and checks at every row that the
// events so far add up to the row's running totals.
void runLogged(SimulationRun& run, std::vector<RunEvent>& events, long long& rows) {
    long long byKind[4] = {0, 0, 0, 0};
    for (const RunEvent& event : events)
        ++byKind[static_cast<int>(event.kind)];
    RunEventRecorder recorder(run, [&](const RunEvent& event) {
        events.push_back(event);
        ++byKind[static_cast<int>(event.kind)];
        return true;
    });
    runSimulation(run, [&](const Sample& sample) {
        ++rows;
        SCOPED_TRACE(sample.time);
        EXPECT_EQ(byKind[static_cast<int>(AgentEventKind::infection)], sample.counts.humanDeaths);
        EXPECT_EQ(byKind[static_cast<int>(AgentEventKind::rising)], sample.counts.risings);
        EXPECT_EQ(byKind[static_cast<int>(AgentEventKind::birth)], sample.counts.births);
        EXPECT_EQ(byKind[static_cast<int>(AgentEventKind::zombieDeath)],
                  sample.counts.zombieDeaths);
        return !testing::Test::HasFailure();
    });
}

TEST(EventCounts, EveryRowsTotalsAreTheEventsSoFarStraightAndThroughAResume) {
    std::vector<RunEvent> straight;
    long long straightRows = 0;
    SimulationRun whole(seed4(600.0));
    runLogged(whole, straight, straightRows);
    EXPECT_EQ(straightRows, 601);
    long long kinds[4] = {0, 0, 0, 0};
    for (const RunEvent& event : straight)
        ++kinds[static_cast<int>(event.kind)];
    for (long long count : kinds)
        EXPECT_GT(count, 0);

    std::vector<RunEvent> resumed;
    long long rows = 0;
    SimulationRun first(seed4(150.0));
    runLogged(first, resumed, rows);
    const std::size_t before = resumed.size();
    std::string problem;
    std::unique_ptr<SimulationRun> second;
    problem = runFromState(stateOf(first), seed4(600.0), second).text();
    ASSERT_NE(second, nullptr) << problem;
    runLogged(*second, resumed, rows);
    EXPECT_EQ(rows, 601);
    ASSERT_GT(before, 0u);
    ASSERT_LT(before, resumed.size());

    // The resumed run's events are the straight run's from where it went on.
    ASSERT_EQ(resumed.size(), straight.size());
    for (std::size_t i = 0; i < straight.size(); ++i)
        ASSERT_TRUE(sameEvent(resumed[i], straight[i])) << "event " << i;
    // In the order of the passes.
    for (std::size_t i = 1; i < straight.size(); ++i)
        ASSERT_LE(straight[i - 1].step, straight[i].step);
}

// Watching changes nothing: the run with a recorder ends as the run without one.
TEST(EventCounts, ARunWatchedIsTheRunUnwatched) {
    SimulationRun watched(seed4(300.0));
    SimulationRun unwatched(seed4(300.0));
    std::vector<RunEvent> events;
    long long rows = 0;
    runLogged(watched, events, rows);
    runSimulation(unwatched, [](const Sample&) { return true; });
    EXPECT_EQ(stateOf(watched), stateOf(unwatched));
}

}  // namespace
