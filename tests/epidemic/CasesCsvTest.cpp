// The line list, contacts, transmission pairs and R over time as the tables print them, on the
// hand-built chain.
#include <gtest/gtest.h>

#include <string>

#include "epidemic/Epidemic.h"
#include "epidemic/LineList.h"
#include "epidemic/Reproduction.h"
#include "output/csv/CasesCsv.h"
#include "tests/epidemic/HandBuiltEvents.h"

namespace {

EpidemicTally chainTally(double seconds) {
    EpidemicTally tally(2, 4);
    for (const RunEvent& e : chainOutbreakUpTo(seconds))
        tally.add(e);
    return tally;
}

TEST(CasesCsv, TheLineListAndItsContacts) {
    const std::vector<LineListCase> list = lineListOf(chainTally(60));
    EXPECT_EQ(lineListTable(list),
              "case,infector,infector_case,generation,infection_time_s,zombie,rising_time_s,"
              "destroyed_time_s,victims,open,x,y\n"
              "0,,,0,,0,,25.000000,2,0,,\n"
              "1,,,0,,1,,40.000000,0,0,,\n"
              "2,0,0,1,10.000000,7,19.000000,45.000000,2,0,1.5,2.5\n"
              "3,0,0,1,12.000000,8,21.000000,50.000000,0,0,3,4\n"
              "4,7,2,2,30.000000,9,39.000000,60.000000,0,0,5,6\n"
              "5,7,2,2,38.000000,10,47.000000,55.000000,0,0,7,8\n");
    // from/to name cases of the line list: zombie 7's victims come from case 2, its human.
    EXPECT_EQ(contactsTable(list),
              "from,to,infector,infection_time_s\n"
              "0,2,0,10.000000\n"
              "0,3,0,12.000000\n"
              "2,4,7,30.000000\n"
              "2,5,7,38.000000\n");
}

TEST(CasesCsv, PairsOfACutChain) {
    EXPECT_EQ(intervalPairsTable(intervalPairsOf(chainTally(35))),
              "infector,case,infector_generation,generation_interval_s,serial_interval_s,"
              "infector_closed\n"
              "0,2,0,,19.000000,1\n"
              "0,3,0,,21.000000,1\n"
              "7,4,1,20.000000,,0\n");
}

TEST(CasesCsv, ReproductionOverTime) {
    ReproductionSettings settings;
    settings.windowBins = 10;
    const std::string table =
        reproductionTable(reproductionOverTime(chainTally(60), 60.0, settings));
    EXPECT_EQ(table.substr(0, table.find('\n') + 1),
              "window_start_s,window_end_s,infections_by_risen,infectivity,r_mean,r_sd,r_cv,"
              "r_lower,r_median,r_upper,cases,rc,rc_open\n");
    // Before any infectivity, no estimate; window [29, 39) as the measures' test has it.
    EXPECT_NE(table.find("\n1.000000,11.000000,0,0.000000,,,,,,,1,2.000000,0\n"),
              std::string::npos);
    EXPECT_NE(table.find("\n29.000000,39.000000,2,1.500000,1.764706,1.018853,0.577350,"),
              std::string::npos);
}

}  // namespace
