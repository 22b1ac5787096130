// The measures on the model's own runs: the README's worked example (seed 4, 0.05 s, 600 s)
// recomputed, the runs the zombies win read as outbreaks that took off, and Cori's estimate
// against the truth of the transmission tree.
#include <gtest/gtest.h>

#include <cmath>

#include "epidemic/Epidemic.h"
#include "epidemic/LineList.h"
#include "epidemic/Reproduction.h"
#include "run/RunEvents.h"
#include "run/Simulation.h"
#include "run/SimulationRun.h"

namespace {

EpidemicTally tallyOf(unsigned seed) {
    RunConfig config;
    config.seed = seed;
    config.dt = 0.05;
    config.seconds = 600.0;
    SimulationRun run(config);
    EpidemicTally tally(config.population.zombies, config.population.humans);
    RunEventRecorder recorder(run, [&](const RunEvent& event) {
        tally.add(event);
        return true;
    });
    runSimulation(run, [](const Sample&) { return true; });
    return tally;
}

// The humans win at 256 s having lost 31 of their 35 starting members; 59 are born.
TEST(EpidemicModel, TheWorkedExampleRecomputed) {
    const EpidemicTally tally = tallyOf(4);
    const EpidemicMeasures m = tally.measures();
    EXPECT_DOUBLE_EQ(m.rIndex, 0.85);
    EXPECT_EQ(m.rIndexActive, 0);
    EXPECT_EQ(m.basicReproduction.infections, 31);
    EXPECT_EQ(m.basicReproduction.destructions, 51);
    EXPECT_NEAR(m.basicReproduction.upper, 0.968295736886746, 1e-9);
    EXPECT_DOUBLE_EQ(m.attackRate, 31.0 / 35.0);
    EXPECT_DOUBLE_EQ(m.attackRateAll, 31.0 / 94.0);
    // Generation intervals only from risen infectors: the 14 of the old mean, now complete.
    EXPECT_EQ(m.generationIntervals.pairs, 14);
    EXPECT_EQ(m.generationIntervals.leftOutUndefined, 17);
    EXPECT_NEAR(m.generationIntervals.mean, m.generationInterval, 1e-9);
    // Serial intervals include the starting zombies' victims, from 0 s.
    EXPECT_EQ(m.serialIntervals.pairs, 31);
    EXPECT_EQ(m.serialIntervals.leftOutOpen, 0);
    // The risen zombies made only 5 infections before their peak: no growth is fitted.
    EXPECT_TRUE(std::isnan(m.growth.doublingTime));
    EXPECT_EQ(m.growth.start, 24.0);  // the bin of the first rising
    EXPECT_FALSE(m.growth.reason.empty());
    EXPECT_EQ(m.peak.tiedBins, 1);
    const std::vector<LineListCase> list = lineListOf(tally);
    ASSERT_EQ(list.size(), 51u);
    // The README's first rows: zombie 8 kills human 23 at 16.25 s, who rises as 55 at 24.35 s.
    EXPECT_EQ(list[20].id, 23u);
    EXPECT_EQ(list[20].infector, 8);
    EXPECT_EQ(list[20].infectedAt, 16.25);
    EXPECT_EQ(list[20].zombie, 55);
    EXPECT_EQ(list[20].roseAt, 24.35);
}

// Seeds 2, 3, 5 and 7 infect every starting human while their index zombies average below
// one infection each (they share 35 humans): R0 from the zombies destroyed is well above 1,
// its whole interval too, and nothing is left open although the zombies live on.
TEST(EpidemicModel, RunsThatInfectEveryoneTookOff) {
    for (const unsigned seed : {2u, 3u, 5u, 7u}) {
        SCOPED_TRACE(seed);
        const EpidemicTally tally = tallyOf(seed);
        const EpidemicMeasures m = tally.measures();
        EXPECT_LT(m.rIndex, 1.0);
        EXPECT_DOUBLE_EQ(m.attackRate, 1.0);
        EXPECT_GT(m.basicReproduction.lower, 1.0);
        EXPECT_FALSE(tally.humansRemain());
        for (const Generation& generation : m.generations)
            EXPECT_EQ(generation.open, 0);
    }
}

// One window over the whole run: every case's infectivity, spread by the generation-interval
// distribution, adds up to about one case, so Cori's posterior (from the incidence split into
// the starting zombies' victims and the risen zombies', and the distribution alone) must hold
// the mean infections the tree gives every case's zombie. A fault in the split, the
// infectivity or the distribution's bins moves it off.
TEST(EpidemicModel, CorisEstimateHoldsTheTreesR) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        const EpidemicTally tally = tallyOf(seed);
        ReproductionSettings settings;
        settings.windowBins = 599;  // bins 1 to 599 of the run's 600
        const ReproductionOverTime r = reproductionOverTime(tally, 600.0, settings);
        ASSERT_EQ(r.windows.size(), 1u);
        const ReproductionWindow& all = r.windows[0];
        EXPECT_EQ(all.cases, static_cast<long long>(tally.cases().size()));
        EXPECT_LE(all.cori.lower, all.caseR);
        EXPECT_GE(all.cori.upper, all.caseR);
    }
}

}  // namespace
