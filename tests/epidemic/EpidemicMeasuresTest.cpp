// The epidemiologist's measures on hand-built outbreaks where each is known: a finished chain,
// the same chain cut before it ends (right truncation, open zombies), a zombies' win
// (nothing open), and R over time on the chain.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "epidemic/Epidemic.h"
#include "epidemic/LineList.h"
#include "epidemic/Reproduction.h"
#include "tests/epidemic/HandBuiltEvents.h"

namespace {

EpidemicTally tallyOf(const std::vector<RunEvent>& events, int zombies, int humans) {
    EpidemicTally tally(zombies, humans);
    for (const RunEvent& e : events)
        tally.add(e);
    return tally;
}

struct DistributionCase {
    const char* name;
    IntervalDistribution got;
    long long pairs, open, undefined;
    double mean, sd, lower, median, upper;  // NaN: no pair
};

void expectDistributions(const std::vector<DistributionCase>& cases) {
    for (const DistributionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got.pairs, c.pairs);
        EXPECT_EQ(c.got.leftOutOpen, c.open);
        EXPECT_EQ(c.got.leftOutUndefined, c.undefined);
        const double values[][2] = {{c.got.mean, c.mean},
                                    {c.got.sd, c.sd},
                                    {c.got.lowerQuartile, c.lower},
                                    {c.got.median, c.median},
                                    {c.got.upperQuartile, c.upper}};
        for (const auto& v : values) {
            if (std::isnan(v[1]))
                EXPECT_TRUE(std::isnan(v[0]));
            else
                EXPECT_NEAR(v[0], v[1], 1e-12);
        }
    }
}

// Generation intervals {20, 28} (the index zombie's pairs have none); serial intervals
// {19, 21, 20, 28}: mean 22, sd sqrt(50 / 3), quartiles as R's quantile() gives them.
TEST(EpidemicMeasures, IntervalDistributionsOfAFinishedChain) {
    const EpidemicMeasures m = tallyOf(chainOutbreak(), 2, 4).measures();
    expectDistributions({
        {"generation", m.generationIntervals, 2, 0, 2, 24.0, std::sqrt(32.0), 22.0, 24.0, 26.0},
        {"serial", m.serialIntervals, 4, 0, 0, 22.0, std::sqrt(50.0 / 3.0), 19.75, 20.5, 22.75},
    });
}

// Cut at 35 s zombie 7 has infected human 4 and is still hunting: its pair (20 s) would
// pull the generation interval below the 24 s of the finished run, so it is left out and
// counted; human 4 has not risen, so its serial interval is not defined yet.
TEST(EpidemicMeasures, ACutChainLeavesTheOpenInfectorsPairsOut) {
    const EpidemicTally tally = tallyOf(chainOutbreakUpTo(35), 2, 4);
    const EpidemicMeasures m = tally.measures();
    expectDistributions({
        {"generation", m.generationIntervals, 0, 1, 2, NAN, NAN, NAN, NAN, NAN},
        {"serial", m.serialIntervals, 2, 0, 1, 20.0, std::sqrt(2.0), 19.5, 20.0, 20.5},
    });
    EXPECT_TRUE(tally.humansRemain());
    // Zombie 1 and both risen zombies are open; zombie 0 was destroyed at 25 s.
    ASSERT_EQ(m.generations.size(), 2u);
    EXPECT_EQ(m.generations[0].open, 1);
    EXPECT_EQ(m.generations[1].open, 2);
    EXPECT_EQ(m.rIndexActive, 1);
    const struct {
        std::uint32_t agent;
        bool open;
    } cases[] = {{0, false}, {1, true}, {2, true}, {4, true}, {7, true}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.agent);
        EXPECT_EQ(tally.open(c.agent), c.open);
    }
}

// One zombie kills both humans: with nobody left, it and the zombies rising after are not
// open, although never destroyed, and every pair is complete.
TEST(EpidemicMeasures, AfterTheZombiesWinNothingIsOpen) {
    const std::vector<RunEvent> events = {
        event(5, infection, 1, 0),
        event(7, infection, 2, 0),
        event(14, rising, 1, 3),
        event(16, rising, 2, 4),
    };
    const EpidemicTally tally = tallyOf(events, 1, 2);
    const EpidemicMeasures m = tally.measures();
    EXPECT_FALSE(tally.humansRemain());
    EXPECT_EQ(tally.humansGoneAt(), 7.0);
    ASSERT_EQ(m.generations.size(), 2u);
    EXPECT_EQ(m.generations[0].open, 0);
    EXPECT_EQ(m.generations[1].open, 0);
    EXPECT_EQ(m.rIndexActive, 0);
    EXPECT_EQ(m.rIndex, 2.0);
    EXPECT_EQ(m.serialIntervals.pairs, 2);
    EXPECT_EQ(m.serialIntervals.leftOutOpen, 0);
    EXPECT_EQ(m.serialIntervals.mean, 15.0);
    // Nobody destroyed a zombie: R0 has no upper end, only a lower one (the 2.5% point of
    // Beta(2, 1) is sqrt(0.025), as odds).
    EXPECT_TRUE(std::isnan(m.basicReproduction.value));
    EXPECT_EQ(m.basicReproduction.upper, std::numeric_limits<double>::infinity());
    EXPECT_NEAR(m.basicReproduction.lower, std::sqrt(0.025) / (1.0 - std::sqrt(0.025)), 1e-12);
    EXPECT_FALSE(m.basicReproduction.reason.empty());
    EXPECT_EQ(m.attackRate, 1.0);
}

// R0 as infections per zombie destroyed, with the exact interval that R's
// binom.test(infections, infections + destructions) gives, as odds.
TEST(EpidemicMeasures, BasicReproductionAndItsExactInterval) {
    const struct {
        long long infections, destructions;
        double value, lower, upper;
    } cases[] = {
        {31, 51, 31.0 / 51.0, 0.375960360482858, 0.968295736886746},  // seed 4's run
        {35, 2, 17.5, 4.49604201941707, 150.181397700002},
        {3, 1, 3.0, 0.240880227829262, 157.492088274811},
        {4, 6, 4.0 / 6.0, 0.138371643895019, 2.81129404152942},  // the chain
        {0, 4, 0.0, 0.0, 1.51486685936587},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.infections);
        const BasicReproduction r = infectionsPerDestruction(c.infections, c.destructions);
        EXPECT_DOUBLE_EQ(r.value, c.value);
        EXPECT_NEAR(r.lower, c.lower, 1e-9 * c.upper);
        EXPECT_NEAR(r.upper, c.upper, 1e-9 * c.upper);
        EXPECT_TRUE(r.reason.empty());
    }
    const BasicReproduction huge = infectionsPerDestruction(2000000, 1000000);
    EXPECT_EQ(huge.value, 2.0);
    EXPECT_TRUE(std::isnan(huge.lower) && std::isnan(huge.upper));
    const BasicReproduction chain = tallyOf(chainOutbreak(), 2, 4).measures().basicReproduction;
    EXPECT_EQ(chain.infections, 4);
    EXPECT_EQ(chain.destructions, 6);
}

// Attack rates against their populations: the four starting humans were all infected; with
// the newborn, 4 of 5 humans ever alive.
TEST(EpidemicMeasures, AttackRatesOfTheStartingAndOfAllHumans) {
    const struct {
        double seconds;
        long long startingInfected;
        double attackRate, attackRateAll;
    } cases[] = {{60, 4, 1.0, 0.8}, {35, 3, 0.75, 0.6}, {11, 1, 0.25, 0.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const EpidemicMeasures m = tallyOf(chainOutbreakUpTo(c.seconds), 2, 4).measures();
        EXPECT_EQ(m.startingHumans, 4);
        EXPECT_EQ(m.startingHumansInfected, c.startingInfected);
        EXPECT_DOUBLE_EQ(m.attackRate, c.attackRate);
        EXPECT_DOUBLE_EQ(m.attackRateAll, c.attackRateAll);
    }
}

// A human born after the outbreak and infected counts in the attack rate of all humans, not
// in that of the starting ones.
TEST(EpidemicMeasures, ANewbornsInfectionIsNotAStartingHumans) {
    const std::vector<RunEvent> events = {event(1, birth, 3, 2), event(2, infection, 3, 0)};
    const EpidemicMeasures m = tallyOf(events, 1, 2).measures();
    EXPECT_EQ(m.startingHumansInfected, 0);
    EXPECT_EQ(m.attackRate, 0.0);
    EXPECT_DOUBLE_EQ(m.attackRateAll, 1.0 / 3.0);
}

// Every case with its infector, generation, times, victims and place; the index zombies
// first, with no infection and no place.
TEST(EpidemicMeasures, TheLineListOfTheChain) {
    const std::vector<LineListCase> list = lineListOf(tallyOf(chainOutbreak(), 2, 4));
    const struct {
        std::uint32_t id;
        std::int64_t infector, infectorCase;
        int generation;
        double infectedAt;
        std::int64_t zombie;
        double roseAt, destroyedAt;
        long long victims;
        float x, y;
    } expected[] = {
        {0, -1, -1, 0, NAN, 0, NAN, 25, 2, NAN, NAN}, {1, -1, -1, 0, NAN, 1, NAN, 40, 0, NAN, NAN},
        {2, 0, 0, 1, 10, 7, 19, 45, 2, 1.5f, 2.5f},   {3, 0, 0, 1, 12, 8, 21, 50, 0, 3.0f, 4.0f},
        {4, 7, 2, 2, 30, 9, 39, 60, 0, 5.0f, 6.0f},   {5, 7, 2, 2, 38, 10, 47, 55, 0, 7.0f, 8.0f},
    };
    ASSERT_EQ(list.size(), 6u);
    const auto same = [](double got, double want) {
        return std::isnan(want) ? std::isnan(got) : got == want;
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        const LineListCase& c = list[i];
        EXPECT_EQ(c.id, expected[i].id);
        EXPECT_EQ(c.infector, expected[i].infector);
        EXPECT_EQ(c.infectorCase, expected[i].infectorCase);
        EXPECT_EQ(c.generation, expected[i].generation);
        EXPECT_TRUE(same(c.infectedAt, expected[i].infectedAt));
        EXPECT_EQ(c.zombie, expected[i].zombie);
        EXPECT_TRUE(same(c.roseAt, expected[i].roseAt));
        EXPECT_TRUE(same(c.destroyedAt, expected[i].destroyedAt));
        EXPECT_EQ(c.victims, expected[i].victims);
        EXPECT_FALSE(c.open);
        EXPECT_TRUE(same(c.x, expected[i].x));
        EXPECT_TRUE(same(c.y, expected[i].y));
    }
}

// Cut at 35 s: human 4 is a case not yet risen, with no zombie, open like its infector.
TEST(EpidemicMeasures, TheLineListOfACutChain) {
    const std::vector<LineListCase> list = lineListOf(tallyOf(chainOutbreakUpTo(35), 2, 4));
    ASSERT_EQ(list.size(), 5u);
    const LineListCase& last = list.back();
    EXPECT_EQ(last.id, 4u);
    EXPECT_EQ(last.zombie, -1);
    EXPECT_TRUE(std::isnan(last.roseAt));
    EXPECT_TRUE(std::isnan(last.destroyedAt));
    EXPECT_TRUE(last.open);
    EXPECT_EQ(list[2].victims, 1);  // zombie 7 so far
    EXPECT_TRUE(list[2].open);
    EXPECT_FALSE(list[0].open);  // destroyed
}

// R over time on the chain in windows of 10 one-second bins. The generation interval counts
// 20 and 28 bins with half the pairs each; the index zombies' victims (bins 10, 12) are
// imported, zombie 7's (bins 30, 38) local. Window [29, 39) holds both local cases and the
// infectivity 0.5 of bin 30 (from bin 10) and of bin 32 (from 12) and 38 (from 10): 1.5 in
// all, so the posterior is Gamma(1 + 2, 1 / (1/5 + 1.5)). R_c of a window is the mean of its
// cases' zombies' infections: human 2's zombie made 2, the others none. Window i holds the
// bins i + 1 to i + 10.
TEST(EpidemicMeasures, ReproductionOverTimeOnTheChain) {
    ReproductionSettings settings;
    settings.windowBins = 10;
    const ReproductionOverTime r =
        reproductionOverTime(tallyOf(chainOutbreak(), 2, 4), 60.0, settings);
    ASSERT_EQ(r.generationInterval.pairs, 2);
    ASSERT_EQ(r.generationInterval.w.size(), 29u);
    EXPECT_EQ(r.generationInterval.w[20], 0.5);
    EXPECT_EQ(r.generationInterval.w[28], 0.5);
    // Starting at bins 1 to 51: the last ends with bin 60, the bin of the last event.
    ASSERT_EQ(r.windows.size(), 51u);
    const ReproductionWindow& both = r.windows[28];
    EXPECT_EQ(both.start, 29.0);
    EXPECT_EQ(both.end, 39.0);
    EXPECT_EQ(both.cori.localCases, 2.0);
    EXPECT_DOUBLE_EQ(both.cori.infectivity, 1.5);
    EXPECT_DOUBLE_EQ(both.cori.mean, 3.0 / (0.2 + 1.5));
    EXPECT_EQ(both.cases, 2);
    EXPECT_EQ(both.caseR, 0.0);
    const struct {
        std::size_t window;
        long long cases;
        double caseR;  // NaN: no case
    } windows[] = {{0, 1, 2.0}, {2, 2, 1.0}, {3, 2, 1.0}, {10, 1, 0.0}, {13, 0, NAN}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        EXPECT_EQ(r.windows[w.window].cases, w.cases);
        if (std::isnan(w.caseR))
            EXPECT_TRUE(std::isnan(r.windows[w.window].caseR));
        else
            EXPECT_EQ(r.windows[w.window].caseR, w.caseR);
        EXPECT_EQ(r.windows[w.window].casesOpen, 0);
    }
    // Before any infectivity the posterior would be the prior alone: no estimate.
    EXPECT_TRUE(std::isnan(r.windows[5].cori.mean));
    EXPECT_TRUE(r.reason.empty());
}

// Cut at 35 s the cases of 10 and 12 s are open (their zombies hunt on) and no generation
// interval is complete: R_c is a lower bound, marked, and Cori's method says why it is
// missing.
TEST(EpidemicMeasures, ReproductionOverTimeOfACutChain) {
    ReproductionSettings settings;
    settings.windowBins = 10;
    const ReproductionOverTime r =
        reproductionOverTime(tallyOf(chainOutbreakUpTo(35), 2, 4), 35.0, settings);
    ASSERT_EQ(r.windows.size(), 25u);
    EXPECT_EQ(r.windows[3].cases, 2);
    EXPECT_EQ(r.windows[3].casesOpen, 2);
    EXPECT_EQ(r.windows[3].caseR, 0.5);
    EXPECT_EQ(r.generationInterval.pairs, 0);
    EXPECT_FALSE(r.reason.empty());
    for (const ReproductionWindow& w : r.windows)
        EXPECT_TRUE(std::isnan(w.cori.mean));
}

}  // namespace
