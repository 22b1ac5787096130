#include <gtest/gtest.h>

#include "experiment/ExperimentSummary.h"

namespace {

// Two settings of three seeds: a row each, in setting order, and a setting that nobody won
// leaves its decision quartiles empty rather than inventing a time.
TEST(ExperimentSummary, OneRowPerSettingWithSharesIntervalsAndQuartiles) {
    const RunPlan plan(
        {{standardGridParameters().find("dt"), {{"0.1", 0.1}, {"1/60", 1.0 / 60.0}}}}, 3);
    const std::vector<RunOutcome> outcomes{
        {0, Winner::zombies, 30.0, 40},  {1, Winner::humans, 90.0, 1000},
        {2, Winner::zombies, 50.0, 42},  {3, Winner::undecided, 0.0, 60},
        {4, Winner::undecided, 0.0, 70}, {5, Winner::nobody, 12.0, 0}};
    EXPECT_EQ(summaryTable(plan, RunConfig(), outcomes),
              "dt,humans,zombies,width,height,runs,humans_won,humans_share,humans_low,"
              "humans_high,zombies_won,zombies_share,zombies_low,zombies_high,neither_won,"
              "decided_at_q1,decided_at_median,decided_at_q3,final_living_q1,"
              "final_living_median,final_living_q3\n"
              "0.1,35,20,1024,768,3,1,0.333333,0.061492,0.792340,2,0.666667,0.207660,0.938508,0,"
              "40.000000,50.000000,70.000000,41.000000,42.000000,521.000000\n"
              "0.016666666666666666,35,20,1024,768,3,0,0.000000,0.000000,0.561497,0,0.000000,"
              "0.000000,0.561497,3,12.000000,12.000000,12.000000,30.000000,60.000000,65.000000\n")
        << "the time nobody was left is a decision too";
}

TEST(ExperimentSummary, LeavesOutSettingsWithoutRunsAndEmptiesUndecidedQuartiles) {
    const RunPlan plan(
        {{standardGridParameters().find("humans"), {{"10", 10}, {"20", 20}, {"30", 30}}}}, 1);
    const std::string table = summaryTable(plan, RunConfig(), {{1, Winner::undecided, 0.0, 7}});
    const std::string row = table.substr(table.find('\n') + 1);
    EXPECT_EQ(row.rfind("0.016666666666666666,20,20,1024,768,1,0,", 0), 0u)
        << "an interrupted experiment sums up the runs it has: " << table;
    EXPECT_EQ(row.find('\n'), row.size() - 1) << table;
    EXPECT_NE(row.find(",1,,,,7.000000,7.000000,7.000000"), std::string::npos) << row;
}

}  // namespace
