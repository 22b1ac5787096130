#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "agents/Agent.h"
#include "agents/Human.h"
#include "agents/Passes.h"
#include "agents/World.h"
#include "run/Simulation.h"
#include "run/SimulationRun.h"

namespace {

RunConfig configFor(std::uint32_t seed, double seconds) {
    RunConfig config;
    config.seed = seed;
    config.seconds = seconds;
    return config;
}

// A crowded field where humans breed, die and rise and zombies are destroyed.
RunConfig crowdedConfig(std::uint32_t seed, double seconds) {
    RunConfig config = configFor(seed, seconds);
    config.population = PopulationSize{20, 60};
    config.width = 400;
    config.height = 300;
    return config;
}

// A run from its start to its end.
RunResult runFromStart(const RunConfig& config, const RowSink& sink,
                       const RunControl& control = RunControl()) {
    SimulationRun run(config);
    return runSimulation(run, sink, control);
}

std::vector<Sample> rowsOf(const RunConfig& config, RunResult* result = nullptr) {
    std::vector<Sample> rows;
    RunResult r = runFromStart(config, [&rows](const Sample& s) {
        rows.push_back(s);
        return true;
    });
    if (result != nullptr)
        *result = r;
    return rows;
}

void expectSameRows(const std::vector<Sample>& a, const std::vector<Sample>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].time, b[i].time) << "row " << i;
        EXPECT_EQ(a[i].counts, b[i].counts) << "row " << i;
    }
}

class StartingWorld : public ::testing::TestWithParam<unsigned> {};

// The window program: srand(seed), then the population drawn with rand() on its field.
TEST_P(StartingWorld, IsTheWindowProgramsForTheSameSeed) {
    World window;
    std::srand(GetParam());
    addStartingPopulation(window, 1024, 768, [] { return std::rand(); });

    const SimulationRun run(configFor(GetParam(), 0.0));
    const World& headless = run.world();

    ASSERT_EQ(headless.size(), 55u);
    ASSERT_EQ(headless.size(), window.size());
    for (auto a = window.cbegin(), b = headless.cbegin(); a != window.cend(); ++a, ++b) {
        EXPECT_EQ((*a)->kind, (*b)->kind);
        EXPECT_EQ((*a)->position.x, (*b)->position.x);
        EXPECT_EQ((*a)->position.y, (*b)->position.y);
        if ((*a)->kind == humanKind) {
            EXPECT_EQ(static_cast<Human*>(*a)->gender, static_cast<Human*>(*b)->gender);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, StartingWorld, ::testing::Values(0u, 1u, 7u, 4294967295u));

// The frame routine with a fixed dt: update passes one after the other, nothing else.
TEST(RunSimulation, AdvancesExactlyAsRepeatedUpdatePassesDo) {
    const RunConfig config = crowdedConfig(3, 40.0);
    const std::vector<Sample> rows = rowsOf(config);

    World world;
    std::srand(config.seed);
    addStartingPopulation(
        world, config.width, config.height, [] { return std::rand(); }, config.population);
    const float dt = 1.0f / 60.0f;
    std::vector<Sample> expected{{0.0, countPopulation(world, config.population)}};
    for (long long step = 1; step <= 2400; ++step) {
        updatePass(world, dt);
        if (step % 60 == 0) {
            expected.push_back(Sample{static_cast<double>(step) * (1.0 / 60.0),
                                      countPopulation(world, config.population)});
        }
    }
    expectSameRows(rows, expected);
    EXPECT_GT(rows.back().counts.births, 0) << "the comparison should cover births";
    EXPECT_GT(rows.back().counts.risings, 0) << "the comparison should cover risings";
}

TEST(RunSimulation, SameSeedSameRowsAndOtherSeedOtherRows) {
    const std::vector<Sample> first = rowsOf(crowdedConfig(11, 60.0));
    expectSameRows(first, rowsOf(crowdedConfig(11, 60.0)));
    const std::vector<Sample> other = rowsOf(crowdedConfig(12, 60.0));
    ASSERT_EQ(other.size(), first.size());
    EXPECT_FALSE(other.back().counts == first.back().counts &&
                 other[10].counts == first[10].counts);
}

// Records are never removed, so the columns must always add up.
TEST(RunSimulation, RowsAddUpAndComeAtFixedSteps) {
    const RunConfig config = crowdedConfig(5, 120.0);
    const std::vector<Sample> rows = rowsOf(config);
    ASSERT_EQ(rows.size(), 121u);
    const long long humans = config.population.humans;
    const long long zombies = config.population.zombies;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PopulationCounts& c = rows[i].counts;
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(rows[i].time, static_cast<double>(60 * i) * (1.0 / 60.0));
        EXPECT_EQ(c.agents, humans + zombies + c.births + c.risings);
        EXPECT_EQ(c.livingHumansTotal(), humans + c.births - c.humanDeaths);
        EXPECT_EQ(c.livingZombies, zombies + c.risings - c.zombieDeaths);
        EXPECT_EQ(c.humanDeaths, c.deadAwaitingRising + c.risings);
        if (i > 0) {
            EXPECT_GE(c.births, rows[i - 1].counts.births);
            EXPECT_GE(c.humanDeaths, rows[i - 1].counts.humanDeaths);
        }
    }
    EXPECT_EQ(rows[0].counts.livingHumans[0], 30);
    EXPECT_EQ(rows[0].counts.livingHumans[1], 30);
}

TEST(RunSimulation, TakesALastRowWhenTheRunEndsBetweenRows) {
    RunConfig config = configFor(1, 2.5);
    config.dt = 0.25;
    const std::vector<Sample> rows = rowsOf(config);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].time, 2.0);
    EXPECT_EQ(rows[3].time, 2.5);
}

TEST(RunSimulation, StopsOnceTheListGrowsPastTheLimit) {
    RunConfig config = configFor(1, 600.0);
    config.population = PopulationSize{0, 60};
    config.width = 100;
    config.height = 100;
    config.maxAgents = 80;
    RunResult result;
    const std::vector<Sample> rows = rowsOf(config, &result);
    EXPECT_TRUE(result.stoppedAtAgentLimit);
    EXPECT_LT(result.stepsRun, 36000);
    EXPECT_GT(result.last.counts.agents, 80);
    EXPECT_EQ(rows.back().time, result.last.time);
    EXPECT_EQ(rows.back().counts, result.last.counts);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        EXPECT_LE(rows[i].counts.agents, 80);
}

TEST(RunSimulation, EndsWhenTheSinkRefusesARow) {
    int calls = 0;
    const RunResult result =
        runFromStart(configFor(1, 600.0), [&calls](const Sample&) { return ++calls < 3; });
    EXPECT_TRUE(result.abortedBySink);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(result.stepsRun, 120);
}

TEST(RunSimulation, ReportsProgressInStepsAndAgentSteps) {
    RunProgress progress;
    RunControl control;
    control.progress = &progress;
    runFromStart(
        configFor(1, 2.0), [](const Sample&) { return true; }, control);
    EXPECT_EQ(progress.stepsDone.load(), 120);
    EXPECT_GE(progress.agents.load(), 55);
    // The list never shrinks: every step counts at least the starting 55.
    EXPECT_GE(progress.agentSteps.load(), 121 * 55);
    EXPECT_LE(progress.agentSteps.load(), 121 * progress.agents.load());
}

// A stop (Ctrl-C, SIGTERM) ends the run after the step under way, with only the rows of the
// regular times: an interrupted run's rows are those of the same run left alone.
TEST(RunSimulation, StopsOnTheStopFlagKeepingTheRegularRows) {
    std::atomic<bool> stop{false};
    std::vector<Sample> rows;
    RunControl control;
    control.stop = &stop;
    const RunResult result = runFromStart(
        configFor(1, 600.0),
        [&](const Sample& s) {
            rows.push_back(s);
            if (rows.size() == 3)
                stop = true;
            return true;
        },
        control);
    EXPECT_TRUE(result.interrupted);
    EXPECT_FALSE(result.abortedBySink);
    EXPECT_EQ(result.stepsRun, 120) << "the step under way was the third row's";
    ASSERT_EQ(rows.size(), 3u);
    expectSameRows(rows, rowsOf(configFor(1, 2.0)));
}

struct OutcomeCase {
    int zombies, humans;
    Winner winner;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.zombies << " zombies, " << c.humans << " humans";
}

class RunOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(RunOutcome, IsDecidedAtTheStartWhenOneSideIsMissing) {
    RunConfig config = configFor(1, 1.0);
    config.population = PopulationSize{GetParam().zombies, GetParam().humans};
    RunResult result;
    rowsOf(config, &result);
    EXPECT_EQ(result.outcome.winner, GetParam().winner);
    EXPECT_EQ(result.outcome.time, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunOutcome,
                         ::testing::Values(OutcomeCase{0, 10, Winner::humans},
                                           OutcomeCase{10, 0, Winner::zombies},
                                           OutcomeCase{0, 0, Winner::nobody}));

TEST(RunSimulation, DefaultOutbreakIsWonByTheZombiesWhenTheLastHumanDies) {
    RunResult result;
    const std::vector<Sample> rows = rowsOf(configFor(1, 120.0), &result);
    ASSERT_EQ(result.outcome.winner, Winner::zombies);
    // The rows before the decision still show living humans, those after show none.
    for (const Sample& row : rows) {
        const bool decided = row.time >= result.outcome.time;
        EXPECT_EQ(row.counts.livingHumansTotal() == 0, decided) << "at " << row.time;
    }
}

}  // namespace
