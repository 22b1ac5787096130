// The generation and reproduction bookkeeping on event logs written by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "epidemic/Epidemic.h"
#include "output/csv/EpidemicCsv.h"
#include "tests/epidemic/HandBuiltEvents.h"

namespace {

// Two starting zombies (0, 1) and four humans (2 to 5). Zombie 0 infects humans 2 and 3,
// whose zombies 6 and 7 rise; zombie 6 infects human 4, whose zombie 9 rises; zombies 1 and 6
// are destroyed; human 5 has a child, 8. At the end zombies 0, 7 and 9 are still active.
const std::vector<RunEvent> smallOutbreak = {
    event(1, infection, 2, 0), event(2, infection, 3, 0),    event(3, zombieDeath, 1, 4),
    event(11, rising, 2, 6),   event(12, rising, 3, 7),      event(13, infection, 4, 6),
    event(14, birth, 8, 5),    event(15, zombieDeath, 6, 5), event(23, rising, 4, 9),
};

EpidemicMeasures measuresOf(const std::vector<RunEvent>& events, int zombies, int humans) {
    EpidemicTally tally(zombies, humans);
    for (const RunEvent& e : events)
        tally.add(e);
    return tally.measures();
}

struct GenerationCase {
    long long zombies, open, infections, finished;
    double r, rFinished;  // NaN: none destroyed
};

TEST(Epidemic, GenerationsCountTheActiveAsCensoredNotAsDone) {
    const EpidemicMeasures m = measuresOf(smallOutbreak, 2, 4);
    const GenerationCase expected[] = {
        {2, 1, 2, 1, 1.0, 0.0},  // zombie 1 was destroyed having infected nobody
        {2, 1, 1, 1, 0.5, 1.0},  // zombie 6 infected one before it was destroyed
        {1, 1, 0, 0, 0.0, NAN},  // zombie 9 is active: its 0 is a lower bound
    };
    ASSERT_EQ(m.generations.size(), 3u);
    for (std::size_t g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        const Generation& got = m.generations[g];
        EXPECT_EQ(got.zombies, expected[g].zombies);
        EXPECT_EQ(got.open, expected[g].open);
        EXPECT_EQ(got.infections, expected[g].infections);
        EXPECT_EQ(got.finished, expected[g].finished);
        EXPECT_DOUBLE_EQ(got.r(), expected[g].r);
        if (std::isnan(expected[g].rFinished))
            EXPECT_TRUE(std::isnan(got.rFinished()));
        else
            EXPECT_DOUBLE_EQ(got.rFinished(), expected[g].rFinished);
    }
    EXPECT_EQ(m.rIndex, 1.0);
    EXPECT_EQ(m.rIndexActive, 1);
}

TEST(Epidemic, IntervalsAttackRateAndPeakOfTheSmallOutbreak) {
    const EpidemicMeasures m = measuresOf(smallOutbreak, 2, 4);
    // Human 2 infected at 1, its zombie's victim at 13; zombie 6 rose at 11, zombie 9 at 23.
    // Starting zombies were never infected and never rose: their victims give no interval.
    EXPECT_EQ(m.generationInterval, 12.0);
    EXPECT_EQ(m.generationPairs, 1);
    EXPECT_EQ(m.serialInterval, 12.0);
    EXPECT_EQ(m.serialPairs, 1);
    EXPECT_EQ(m.infections, 3);
    EXPECT_EQ(m.humansEverAlive, 5);
    EXPECT_DOUBLE_EQ(m.attackRateAll, 0.6);
    // Bins 1, 2 and 13 each hold one infection: the first of them is the peak.
    EXPECT_EQ(m.peakTime, 1.0);
    EXPECT_EQ(m.peakIncidence, 1.0);
    // One bin with infections up to the peak: too few for a fit.
    EXPECT_TRUE(std::isnan(m.doublingTime));
    EXPECT_EQ(m.doublingBins, 1);
    ASSERT_EQ(m.curve.size(), 24u);
    EXPECT_EQ(m.curve[3].zombieDeaths, 1);
    EXPECT_EQ(m.curve[11].risings, 1);
    // The row as --epi and runs.csv write it, column by column.
    const TableSchema schema = epidemicSchema();
    const TableRow row(schema, epidemicFields(m));
    const struct {
        const char* column;
        const char* value;
    } fields[] = {
        {"r_index", "1.000000"},
        {"r_index_active", "1"},
        // 3 infections over 2 zombies destroyed; Clopper-Pearson for 3 of 5 as odds.
        {"r0_mass_action", "1.500000"},
        {"r0_mass_action_low", "0.171828"},
        {"r0_mass_action_high", "17.959161"},
        {"r0_mass_action_note", ""},
        {"r_wallinga_lipsitch", ""},
        {"r_by_generation", "1.000000;0.500000;0.000000"},
        {"zombies_by_generation", "2;2;1"},
        {"open_by_generation", "1;1;1"},
        // Only 6 -> 4 is complete: zombie 0 is open, and its pairs have no generation
        // interval; their serial intervals are left out as open.
        {"generation_interval_s", "12.000000"},
        {"generation_interval_sd_s", ""},
        {"generation_interval_median_s", "12.000000"},
        {"generation_pairs", "1"},
        {"generation_pairs_open", "0"},
        {"generation_pairs_undefined", "2"},
        {"serial_interval_s", "12.000000"},
        {"serial_pairs", "1"},
        {"serial_pairs_open", "2"},
        {"serial_pairs_undefined", "0"},
        {"infections", "3"},
        {"starting_humans_infected", "3"},
        {"humans_ever_alive", "5"},
        {"attack_rate", "0.750000"},
        {"attack_rate_all", "0.600000"},
        // Infections in bins 1, 2 and 13: bins 0 to 6 each see two in their 11 bins, one
        // flat top whose middle is bin 3.
        {"peak_time_s", "3.500000"},
        {"peak_incidence_per_s", "0.181818"},
        {"peak_tied_bins", "7"},
        {"peak_window_s", "11.000000"},
        {"growth_rate_per_s", ""},
        {"doubling_time_s", ""},
        {"growth_start_s", "11.000000"},
        {"growth_infections", "1"},
    };
    for (const auto& f : fields)
        EXPECT_EQ(row[f.column], f.value) << f.column;
    EXPECT_EQ(splitFields(epidemicFields(m)).size(), epidemicSchema().columns().size());
    EXPECT_NE(row["growth_note"].find("the infections sit at one end"), std::string::npos);
    EXPECT_EQ(row["r_wallinga_lipsitch_note"].rfind("no growth rate: ", 0), 0u);
}

// A table of an earlier version is known by a column this one renamed, wherever it stands.
TEST(Epidemic, RenamedColumnsTellAnEarlierVersionsTable) {
    const struct {
        const char* header;
        const char* was;  // null: not renamed
    } cases[] = {
        {"run,seed,r0,r0_active,attack_rate", "r0"},
        {"run,seed,winner,active_by_generation", "active_by_generation"},
        {"r0_active", "r0_active"},
        {"run,seed,r_index,r_index_active,r0_mass_action,attack_rate", nullptr},
        {"run,seed,r0x,xr0", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const RenamedColumn* renamed = renamedColumnIn(c.header);
        if (c.was == nullptr) {
            EXPECT_EQ(renamed, nullptr);
        } else {
            ASSERT_NE(renamed, nullptr);
            EXPECT_STREQ(renamed->was, c.was);
        }
    }
    EXPECT_EQ(renamedColumnIn(epidemicSchema().header()), nullptr)
        << "no column of today's takes a retired name";
}

// Who infected whom: a human's infector is the zombie that killed it, a risen zombie's the
// zombie that killed its human; victims are humans only, in the order they fell.
TEST(Epidemic, InfectorsAndVictimsFollowTheChains) {
    EpidemicTally tally(2, 4);
    for (const RunEvent& e : smallOutbreak)
        tally.add(e);
    const struct {
        std::uint32_t agent;
        std::int64_t infector;
        std::vector<std::uint32_t> victims;
    } cases[] = {
        {0, -1, {2, 3}}, {1, -1, {}}, {2, 0, {}}, {4, 6, {}},
        {6, 0, {4}},     {7, 0, {}},  {9, 6, {}}, {8, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.agent);
        EXPECT_EQ(tally.infectorOf(c.agent), c.infector);
        EXPECT_EQ(tally.victimsOf(c.agent), c.victims);
    }
}

// Infections that double every second: 1, 1, 2, 4 and 8 in the bins 0 to 4 make the running
// totals 1, 2, 4, 8, 16 at the bins' ends, a straight line of slope ln 2 in their logarithm.
TEST(Epidemic, TheDoublingTimeIsFittedUpToThePeak) {
    std::vector<RunEvent> events;
    std::uint32_t human = 1;
    const int perBin[] = {1, 1, 2, 4, 8, 3};
    for (int bin = 0; bin < 6; ++bin) {
        for (int i = 0; i < perBin[bin]; ++i)
            events.push_back(event(bin + 0.5, infection, human++, 0));
    }
    const EpidemicMeasures m = measuresOf(events, 1, 40);
    EXPECT_EQ(m.doublingBins, 5);
    EXPECT_NEAR(m.doublingTime, 1.0, 1e-12);
    EXPECT_EQ(m.peakTime, 4.0);
    EXPECT_EQ(m.peakIncidence, 8.0);
    EXPECT_EQ(m.rIndex, 19.0);
}

// A log that starts mid-run (a resumed run's) knows neither the infector of a human that
// died before it nor that infector's generation: such zombies are left out of the
// generations instead of being guessed, while their infections still count.
TEST(Epidemic, ZombiesOfUnknownLineageAreLeftOutOfTheGenerations) {
    const std::vector<RunEvent> events = {
        event(30, rising, 5, 20),     // human 5 died before the log began
        event(31, infection, 6, 20),  // by that zombie of unknown generation
        event(40, rising, 6, 21), event(41, infection, 7, 0),  // by a starting zombie
    };
    const EpidemicMeasures m = measuresOf(events, 2, 10);
    ASSERT_EQ(m.generations.size(), 1u);
    EXPECT_EQ(m.generations[0].zombies, 2);
    EXPECT_EQ(m.generations[0].infections, 1);
    EXPECT_EQ(m.infections, 2);
    EXPECT_EQ(m.serialPairs, 0);
    EXPECT_EQ(m.generationPairs, 0);
}

TEST(Epidemic, NoEventsNoEpidemic) {
    const EpidemicMeasures m = measuresOf({}, 3, 10);
    ASSERT_EQ(m.generations.size(), 1u);
    EXPECT_EQ(m.generations[0].zombies, 3);
    EXPECT_EQ(m.rIndex, 0.0);
    EXPECT_EQ(m.rIndexActive, 3);
    EXPECT_EQ(m.attackRateAll, 0.0);
    EXPECT_TRUE(std::isnan(m.peakTime));
    EXPECT_TRUE(std::isnan(m.generationInterval));
    EXPECT_EQ(epidemicFields(m),
              "0.000000,3,,0.000000,inf,no infection and no zombie destroyed,,"
              "no growth rate: no zombie rose,0.000000,3,3,,,,,,0,0,0,,,,,,0,0,0,0,0,10,"
              "0.000000,0.000000,,0.000000,0,11.000000,,,,,0,no zombie rose");
}

}  // namespace
