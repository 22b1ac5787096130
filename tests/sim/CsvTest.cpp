#include <gtest/gtest.h>

#include "tools/sim/Csv.h"
#include "tools/sim/Simulation.h"

namespace {

TEST(CsvTable, HeaderNamesTheColumnsInRowOrder) {
    EXPECT_EQ(csvHeader(),
              "time_s,agents,living_humans_gender0,living_humans_gender1,living_zombies,"
              "dead_awaiting_rising,births,risings,human_deaths,zombie_deaths\n");
}

TEST(CsvTable, RowHoldsEachCountInItsColumn) {
    Sample sample;
    sample.time = 12.0 * static_cast<double>(1.0f / 60.0f);
    PopulationCounts& c = sample.counts;
    c.agents = 101;
    c.livingHumans[0] = 2;
    c.livingHumans[1] = 3;
    c.livingZombies = 4;
    c.deadAwaitingRising = 5;
    c.births = 6;
    c.risings = 7;
    c.humanDeaths = 8;
    c.zombieDeaths = 9;
    EXPECT_EQ(csvRow(sample), "0.200000,101,2,3,4,5,6,7,8,9\n");
}

}  // namespace
