#include <gtest/gtest.h>

#include <cmath>

#include "experiment/TableSchemas.h"
#include "report/ExperimentSummary.h"

namespace {

// An outcome with its r_index and attack rate; the other measures not taken.
RunOutcome outcome(long long run, Winner winner, double decidedAt, long long living, double rIndex,
                   double attackRate) {
    RunOutcome o;
    o.run = run;
    o.winner = winner;
    o.decidedAt = decidedAt;
    o.finalLiving = living;
    o.measures.fill(std::nan(""));
    o.measures[0] = rIndex;
    o.measures[1] = attackRate;
    return o;
}

constexpr double none = NAN;

// Two settings of three seeds: a row each, in setting order, and a setting that nobody won
// leaves its decision quartiles empty rather than inventing a time. The epidemic measures
// quartiles are over the runs that have them, and empty where none has.
TEST(ExperimentSummary, OneRowPerSettingWithSharesIntervalsAndQuartiles) {
    const RunPlan plan(
        {{standardGridParameters().find("dt"), {{"0.1", 0.1}, {"1/60", 1.0 / 60.0}}}}, 3);
    const std::vector<RunOutcome> outcomes{outcome(0, Winner::zombies, 30.0, 40, 1.0, 0.5),
                                           outcome(1, Winner::humans, 90.0, 1000, 2.0, none),
                                           outcome(2, Winner::zombies, 50.0, 42, 3.0, 1.0),
                                           outcome(3, Winner::undecided, 0.0, 60, none, none),
                                           outcome(4, Winner::undecided, 0.0, 70, none, none),
                                           outcome(5, Winner::nobody, 12.0, 0, 0.5, 0.25)};
    EXPECT_EQ(
        summaryTable(plan, RunConfig(), outcomes),
        "dt,humans,zombies,width,height,runs,humans_won,humans_share,humans_low,"
        "humans_high,zombies_won,zombies_share,zombies_low,zombies_high,neither_won,"
        "decided_at_q1,decided_at_median,decided_at_q3,final_living_q1,"
        "final_living_median,final_living_q3,r_index_q1,r_index_median,r_index_q3,attack_rate_q1,"
        "attack_rate_median,attack_rate_q3,r0_mass_action_q1,r0_mass_action_median,"
        "r0_mass_action_q3,r0_mass_action_unbounded,attack_rate_all_q1,attack_rate_all_median,"
        "attack_rate_all_q3,"
        "generation_interval_s_q1,"
        "generation_interval_s_median,generation_interval_s_q3,serial_interval_s_q1,"
        "serial_interval_s_median,serial_interval_s_q3,peak_time_s_q1,"
        "peak_time_s_median,peak_time_s_q3,doubling_time_s_q1,"
        "doubling_time_s_median,doubling_time_s_q3,doubling_time_s_unbounded\n"
        "0.1,35,20,1024,768,3,1,0.333333,0.061492,0.792340,2,0.666667,0.207660,0.938508,0,"
        "40.000000,50.000000,70.000000,41.000000,42.000000,521.000000,"
        "1.500000,2.000000,2.500000,0.625000,0.750000,0.875000,,,,0,,,,,,,,,,,,,,,,0\n"
        "0.016666666666666666,35,20,1024,768,3,0,0.000000,0.000000,0.561497,0,0.000000,"
        "0.000000,0.561497,3,12.000000,12.000000,12.000000,30.000000,60.000000,65.000000,"
        "0.500000,0.500000,0.500000,0.250000,0.250000,0.250000,,,,0,,,,,,,,,,,,,,,,0\n")
        << "the time nobody was left is a decision too";
}

TEST(ExperimentSummary, LeavesOutSettingsWithoutRunsAndEmptiesUndecidedQuartiles) {
    const RunPlan plan(
        {{standardGridParameters().find("humans"), {{"10", 10}, {"20", 20}, {"30", 30}}}}, 1);
    const std::string table =
        summaryTable(plan, RunConfig(), {outcome(1, Winner::undecided, 0.0, 7, none, none)});
    const std::string row = table.substr(table.find('\n') + 1);
    EXPECT_EQ(row.rfind("0.016666666666666666,20,20,1024,768,1,0,", 0), 0u)
        << "an interrupted experiment sums up the runs it has: " << table;
    EXPECT_EQ(row.find('\n'), row.size() - 1) << table;
    EXPECT_NE(row.find(",1,,,,7.000000,7.000000,7.000000"), std::string::npos) << row;
}

// R0 by mass action is unbounded where a run has infections and no zombie destroyed, and the
// doubling time where the growth fit has a rate not above 0: such runs rank above every finite
// value in the quartiles instead of being left out (which would give 1.25, 1.5, 1.75 and
// 12.5, 15, 17.5 here) and are counted; a run with neither infection nor destruction, or
// without a fit, says nothing and stays out. The rows are read back as runs.csv has them.
TEST(ExperimentSummary, RanksUnboundedMeasuresAboveEveryFiniteOneAndCountsThem) {
    const RunPlan plan({{standardGridParameters().find("humans"), {{"10", 10}}}}, 5);
    const TableSchema schema = runsSchema(plan);
    const std::vector<std::string> columns = {"r0_mass_action", "r0_mass_action_high", "infections",
                                              "doubling_time_s", "growth_rate_per_s"};
    const std::vector<std::vector<std::string>> runs = {{"2", "5", "4", "10", "0.069315"},
                                                        {"", "inf", "3", "", "-0.01"},
                                                        {"1", "3", "2", "20", "0.034657"},
                                                        {"", "inf", "0", "", ""},
                                                        {"", "inf", "7", "", "0"}};
    std::vector<RunOutcome> outcomes;
    for (std::size_t run = 0; run < runs.size(); ++run) {
        std::vector<std::string> fields(schema.columns().size());
        fields[static_cast<std::size_t>(schema.indexOf("winner"))] = "undecided";
        for (std::size_t c = 0; c < columns.size(); ++c)
            fields[static_cast<std::size_t>(schema.indexOf(columns[c]))] = runs[run][c];
        std::string line = std::to_string(run);
        for (std::size_t i = 1; i < fields.size(); ++i)
            line += "," + fields[i];
        outcomes.push_back(outcomeOfRow(static_cast<long long>(run), TableRow(schema, line)));
    }
    EXPECT_TRUE(std::isinf(outcomes[1].measures[measureIndex("r0_mass_action")]));
    EXPECT_TRUE(std::isnan(outcomes[3].measures[measureIndex("r0_mass_action")]))
        << "no infection and no zombie destroyed is no estimate, not an unbounded one";
    EXPECT_TRUE(std::isnan(outcomes[3].measures[measureIndex("doubling_time_s")]))
        << "no fit is no doubling time, not an unbounded one";
    const std::string table = summaryTable(plan, RunConfig(), outcomes);
    const TableSchema summary = summarySchema(plan);
    std::string line = table.substr(table.find('\n') + 1);
    line.pop_back();
    const TableRow row(summary, line);
    const struct {
        const char* column;
        const char* value;
    } expected[] = {{"r0_mass_action_q1", "1.750000"},   {"r0_mass_action_median", "inf"},
                    {"r0_mass_action_q3", "inf"},        {"r0_mass_action_unbounded", "2"},
                    {"doubling_time_s_q1", "17.500000"}, {"doubling_time_s_median", "inf"},
                    {"doubling_time_s_q3", "inf"},       {"doubling_time_s_unbounded", "2"}};
    for (const auto& e : expected)
        EXPECT_EQ(row[e.column], e.value) << e.column << " in " << table;
}

}  // namespace
