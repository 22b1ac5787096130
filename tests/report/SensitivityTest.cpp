#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/MeanIndices.h"
#include "analysis/SeedFactorIndices.h"
#include "analysis/SobolIndices.h"
#include "plan/RunPlan.h"
#include "report/Sensitivity.h"

// The glue between a design and the estimators: the outcomes of a design's runs, made up
// here from a known function of each point and its run's seed, go in; the rows of
// sensitivity.csv come out, each output, parameter, seed and dummy row in its place.

namespace {

ExperimentConfig designOf(DesignKind kind, const std::vector<std::string>& vary, long long size,
                          long long runs = 2, bool seedFactor = false) {
    DesignConfig design;
    design.kind = kind;
    for (const std::string& text : vary) {
        DesignRange range;
        EXPECT_EQ(readVary(text, standardGridParameters(), range).text(), "");
        design.vary.push_back(range);
    }
    design.samples = size;
    design.trajectories = size;
    design.seedFactor = seedFactor;
    ExperimentConfig experiment;
    experiment.runs = runs;
    experiment.base.seed = 500;
    experiment.base.seconds = 90.0;
    experiment.setDesign(design);
    return experiment;
}

// A uniform draw in [-0.5, 0.5) from the run's seed alone: the dice of a run.
double dice(unsigned seed) {
    std::mt19937 draw(seed);
    return static_cast<double>(draw()) / 4294967296.0 - 0.5;
}

// Each run of a point decided at f(plan, point, seed) and won by the zombies; runs whose
// point isLeftOut are missing, as a run that never finished.
template <typename F, typename LeftOut>
std::vector<RunOutcome> outcomesOf(const RunPlan& plan, const RunConfig& base, F f,
                                   LeftOut isLeftOut) {
    std::vector<RunOutcome> outcomes;
    for (long long run = 0; run < plan.runs(); ++run) {
        const long long point = plan.settingOf(run);
        if (isLeftOut(point))
            continue;
        RunOutcome outcome;
        outcome.run = run;
        outcome.winner = Winner::zombies;
        outcome.decidedAt =
            f(plan, static_cast<std::size_t>(point), plan.configOf(run, base).seed);
        outcomes.push_back(outcome);
    }
    return outcomes;
}

const auto noneLeftOut = [](long long) { return false; };

std::vector<SensitivityRow> rowsOf(const std::vector<SensitivityRow>& rows,
                                   const std::string& output) {
    std::vector<SensitivityRow> of;
    for (const SensitivityRow& row : rows) {
        if (row.output == output)
            of.push_back(row);
    }
    return of;
}

void expectSame(const Estimate& glue, const Estimate& direct, const std::string& what) {
    EXPECT_EQ(glue.value, direct.value) << what;
    EXPECT_EQ(glue.low, direct.low) << what;
    EXPECT_EQ(glue.high, direct.high) << what;
}

const Estimate& estimateOf(const RunPlan& plan, const SensitivityRow& row,
                           const std::string& name) {
    const std::vector<std::string> names = estimateNames(plan);
    const auto at = std::find(names.begin(), names.end(), name);
    EXPECT_NE(at, names.end()) << name;
    return row.estimates[static_cast<std::size_t>(at - names.begin())];
}

const std::vector<std::string> three = {"reach=10:30", "human.speed=30:60", "zombie.speed=10:30"};

// An additive function of the unit coordinates, each parameter's weight its own, and the
// dice's share half the last parameter's.
double weighted(const RunPlan& plan, std::size_t point, unsigned seed) {
    const std::vector<double>& unit = plan.design()->points[point].unit;
    return 1.0 * unit[0] + 2.0 * unit[1] + 4.0 * unit[2] + 2.0 * dice(seed);
}

struct SobolCase {
    bool seedFactor;
    long long runs;
};

// The rows of decided_at are what the estimators give on Saltelli's blocks gathered here
// from design.csv's block names and the runs' seeds: A, B, ABi, ABseed and the dummy, each
// parameter's row where --vary put it, then the seed's and the dummy's. The leave-out rule
// drops a base sample whole when one of its points has no run, and no other.
TEST(SensitivityRows, SobolRowsTakeSaltellisBlocksInTheirPlaces) {
    for (const SobolCase c : {SobolCase{false, 1}, SobolCase{false, 2}, SobolCase{true, 1},
                              SobolCase{true, 2}}) {
        const long long samples = 32;
        const ExperimentConfig experiment =
            designOf(DesignKind::sobol, three, samples, c.runs, c.seedFactor);
        const RunPlan plan = runPlanOf(experiment);
        const std::size_t k = three.size();
        const std::size_t width = k + (c.seedFactor ? 4 : 3);
        const std::size_t withoutValue = 7 * width + 3;  // base sample 7's AB2
        for (const bool leaveOne : {false, true}) {
            SCOPED_TRACE(std::string(c.seedFactor ? "seed a factor, " : "common seeds, ") +
                         std::to_string(c.runs) + " runs, " +
                         (leaveOne ? "one point without a run" : "every point with its runs"));
            const std::vector<SensitivityRow> all = sensitivityOf(
                plan, experiment.base,
                outcomesOf(plan, experiment.base, weighted, [&](long long point) {
                    return leaveOne && point == static_cast<long long>(withoutValue);
                }));
            const std::vector<SensitivityRow> rows = rowsOf(all, "decided_at");
            ReplicatedSaltelli direct;
            direct.commonSeeds = !c.seedFactor;
            direct.ab.resize(k);
            const PlanDesign& design = *plan.design();
            for (std::size_t j = 0; j < static_cast<std::size_t>(samples); ++j) {
                if (leaveOne && j == 7)
                    continue;
                for (std::size_t b = 0; b < width; ++b) {
                    const std::size_t p = j * width + b;
                    std::vector<double> runs;
                    for (long long r = 0; r < c.runs; ++r)
                        runs.push_back(weighted(
                            plan, p,
                            plan.configOf(static_cast<long long>(p) * c.runs + r, experiment.base)
                                .seed));
                    const std::string& block = design.points[p].block;
                    if (block == "A")
                        direct.a.push_back(runs);
                    else if (block == "B")
                        direct.b.push_back(runs);
                    else if (block == "ABseed")
                        direct.abSeed.push_back(runs);
                    else if (block == "dummy")
                        direct.dummy.push_back(runs);
                    else
                        direct.ab[std::stoul(block.substr(2)) - 1].push_back(runs);
                }
            }
            const bool seedRow = c.seedFactor || c.runs > 1;
            ASSERT_EQ(rows.size(), k + (seedRow ? 2 : 1));
            EXPECT_EQ(rows[k].parameter, seedRow ? "seed" : "dummy");
            EXPECT_EQ(rows.back().parameter, "dummy");
            for (const SensitivityRow& row : rows) {
                EXPECT_EQ(row.used, samples - (leaveOne ? 1 : 0)) << row.parameter;
                EXPECT_EQ(row.withoutValue, leaveOne ? 1 : 0) << row.parameter;
            }
            if (c.seedFactor) {
                SeedFactorIndices indices;
                ASSERT_EQ(seedFactorIndices(direct, indices).text(), "");
                for (std::size_t i = 0; i < k; ++i) {
                    expectSame(estimateOf(plan, rows[i], "S1"), indices.parameters[i].first,
                               "S1 " + rows[i].parameter);
                    expectSame(estimateOf(plan, rows[i], "ST"), indices.parameters[i].total,
                               "ST " + rows[i].parameter);
                    expectSame(estimateOf(plan, rows[i], "ST_with_seed"),
                               indices.parameters[i].withSeed, "with seed " + rows[i].parameter);
                }
                expectSame(estimateOf(plan, rows[k], "S1"), indices.seed.first, "S1 seed");
                expectSame(estimateOf(plan, rows[k], "ST"), indices.seed.total, "ST seed");
                expectSame(estimateOf(plan, rows.back(), "ST"), indices.dummy.total, "dummy");
            } else {
                const std::vector<SobolIndex> indices = sobolIndices(pointMeans(direct));
                for (std::size_t i = 0; i <= k; ++i) {
                    const SensitivityRow& row = i < k ? rows[i] : rows.back();
                    EXPECT_EQ(row.parameter, i < k ? three[i].substr(0, three[i].find('='))
                                                   : "dummy");
                    expectSame(estimateOf(plan, row, "S1"), indices[i].first, "S1 " + row.parameter);
                    expectSame(estimateOf(plan, row, "ST"), indices[i].total, "ST " + row.parameter);
                }
            }
            if (c.runs > 1) {
                MeanIndices mean;
                ASSERT_EQ(meanIndices(direct, mean).text(), "");
                for (std::size_t i = 0; i < k; ++i) {
                    expectSame(estimateOf(plan, rows[i], "S1_mean"), mean.parameters[i].first,
                               "S1_mean " + rows[i].parameter);
                    expectSame(estimateOf(plan, rows[i], "ST_mean"), mean.parameters[i].total,
                               "ST_mean " + rows[i].parameter);
                }
                expectSame(estimateOf(plan, rows[k], "noise_share"), mean.noiseShare, "noise");
            }
            // The weights 1, 2, 4 rank the first-order indices; the dummy is at the floor.
            EXPECT_LT(rows[0].estimates[0].value, rows[1].estimates[0].value);
            EXPECT_LT(rows[1].estimates[0].value, rows[2].estimates[0].value);
            EXPECT_FALSE(rows.back().firm());
        }
    }
}

// With the seed a factor and enough base samples, the firm rule reads the table as an
// analyst would: the strongest parameter firm, a parameter the runs ignore at the dummy's
// floor, and the dice's own share read off the seed's row; every row's reason in sensitivity.csv.
TEST(SensitivityRows, FirmRuleSeparatesParametersFromTheFloor) {
    const ExperimentConfig experiment = designOf(
        DesignKind::sobol, {"reach=10:30", "zombie.speed=10:30"}, 256, 1, true);
    const RunPlan plan = runPlanOf(experiment);
    const auto f = [](const RunPlan& p, std::size_t point, unsigned seed) {
        return 4.0 * p.design()->points[point].unit[1] + dice(seed);
    };
    const std::vector<SensitivityRow> rows = rowsOf(
        sensitivityOf(plan, experiment.base, outcomesOf(plan, experiment.base, f, noneLeftOut)),
        "decided_at");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(doubtsText(rows[0].doubts), "at_noise_floor") << "reach does nothing";
    EXPECT_TRUE(rows[1].firm()) << doubtsText(rows[1].doubts);
    // Var = 16/12 + 1/12: the seed's share 1/17, all of it its own (its ST and S1 alike).
    const Estimate& seed = estimateOf(plan, rows[2], "ST");
    EXPECT_LT(seed.low, 1.0 / 17.0);
    EXPECT_GT(seed.high, 1.0 / 17.0);
    EXPECT_EQ(rows[3].parameter, "dummy");
    const std::string table = sensitivityTable(plan, rows);
    EXPECT_EQ(table.substr(0, table.find('\n')),
              "output,parameter,S1,S1_low,S1_high,ST,ST_low,ST_high,ST_with_seed,"
              "ST_with_seed_low,ST_with_seed_high,samples,without_value,firm,doubts");
    EXPECT_NE(table.find(",256,0,no,at_noise_floor\n"), std::string::npos);
    EXPECT_NE(table.find(",256,0,yes,\n"), std::string::npos);
}

// A linear function of the values the runs take: every elementary effect of parameter i is
// its weight, in output units per whole range, so mu* and mu are the weight's size and value
// and sigma is 0; the dummy's step changes nothing the function reads.
TEST(SensitivityRows, MorrisEffectsAreTheWeightsOfALinearOutput) {
    const ExperimentConfig experiment = designOf(DesignKind::morris, three, 12);
    const RunPlan plan = runPlanOf(experiment);
    const PlanDesign& design = *plan.design();
    const double weights[] = {1.0, -2.0, 4.0};
    const auto f = [&](const RunPlan& p, std::size_t point, unsigned) {
        double sum = 0.0;
        for (std::size_t i = 0; i < design.config.vary.size(); ++i) {
            const DesignRange& range = design.config.vary[i];
            sum += weights[i] * (p.axes()[design.axes[i]].values[point].value - range.lowValue) /
                   (range.highValue - range.lowValue);
        }
        return sum;
    };
    const std::vector<SensitivityRow> rows = rowsOf(
        sensitivityOf(plan, experiment.base, outcomesOf(plan, experiment.base, f, noneLeftOut)),
        "decided_at");
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].parameter);
        EXPECT_NEAR(rows[i].estimates[0].value, std::fabs(weights[i]), 1e-9);  // mu*
        EXPECT_NEAR(rows[i].estimates[1].value, weights[i], 1e-9);             // mu
        EXPECT_NEAR(rows[i].estimates[2].value, 0.0, 1e-9);                    // sigma
        EXPECT_EQ(rows[i].used, 12);
    }
    EXPECT_EQ(rows[3].parameter, "seed");
    EXPECT_EQ(rows[4].parameter, "dummy");
    EXPECT_EQ(rows[4].estimates[0].value, 0.0);
    EXPECT_EQ(rows[4].used, 12);
}

// An output that is mostly the second parameter's value and a little the first's: every
// coefficient of the second is near 1, the rows stand in the order of --vary, and the
// dummy's column, which no run read, is no more than chance.
TEST(SensitivityRows, HypercubeCorrelatesEachParameterInItsRow) {
    const ExperimentConfig experiment = designOf(DesignKind::lhs, three, 40);
    const RunPlan plan = runPlanOf(experiment);
    const PlanDesign& design = *plan.design();
    const auto f = [&](const RunPlan& p, std::size_t point, unsigned) {
        return p.axes()[design.axes[1]].values[point].value +
               10.0 * p.design()->points[point].unit[0];
    };
    const std::vector<SensitivityRow> rows = rowsOf(
        sensitivityOf(plan, experiment.base, outcomesOf(plan, experiment.base, f, noneLeftOut)),
        "decided_at");
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].parameter, "human.speed");
    for (const char* name : {"r", "rho", "prcc"}) {
        EXPECT_GT(estimateOf(plan, rows[1], name).value, 0.85) << name;
        EXPECT_GT(estimateOf(plan, rows[0], name).value, 0.2) << name;
        EXPECT_LT(std::fabs(estimateOf(plan, rows[2], name).value), 0.5) << name;
        EXPECT_LT(std::fabs(estimateOf(plan, rows[4], name).value), 0.5) << name;
    }
    EXPECT_GT(estimateOf(plan, rows[0], "prcc").value, 0.9) << "the partial removes the other";
    EXPECT_EQ(rows[3].parameter, "seed");
    EXPECT_EQ(rows[4].parameter, "dummy");
    EXPECT_TRUE(rows[1].firm() || doubtsText(rows[1].doubts) == "few_seeds");
}

struct RunCase {
    Winner winner;
    double decidedAt;
    double zombiesWon, decidedAtTaken, undecided;
};

// Every run gives every output: an undecided run is neither side's win, and its time to a
// decision is restricted to the run's 90 seconds, so that no run is dropped.
TEST(SensitivityRows, EveryRunGivesEveryOutput) {
    const ExperimentConfig experiment = designOf(DesignKind::lhs, three, 4, 1);
    const RunPlan plan = runPlanOf(experiment);
    for (const RunCase& c : {RunCase{Winner::zombies, 12.5, 1.0, 12.5, 0.0},
                             RunCase{Winner::humans, 30.0, 0.0, 30.0, 0.0},
                             RunCase{Winner::undecided, 0.0, 0.0, 90.0, 1.0}}) {
        SCOPED_TRACE(winnerName(c.winner));
        RunOutcome outcome;
        outcome.run = 2;
        outcome.winner = c.winner;
        outcome.decidedAt = c.decidedAt;
        const auto values = runOutputs(plan, experiment.base, {outcome});
        const std::vector<std::string>& names = sensitivityOutputs(plan);
        const auto of = [&](const std::string& name) {
            return values[static_cast<std::size_t>(
                std::find(names.begin(), names.end(), name) - names.begin())][2][0];
        };
        EXPECT_EQ(of("zombies_won"), c.zombiesWon);
        EXPECT_EQ(of("decided_at"), c.decidedAtTaken);
        EXPECT_EQ(of("undecided"), c.undecided);
        EXPECT_TRUE(std::isnan(values[0][1][0])) << "a point without its run has no value";
    }
}

// --outputs names the outputs in its order: a standard one is computed as every design
// computes it, any other is the run's column of runs.csv as it was read.
TEST(SensitivityRows, OutputsOfTheUsersChoosing) {
    ExperimentConfig experiment = designOf(DesignKind::lhs, three, 4, 1);
    DesignConfig design = experiment.design();
    ASSERT_EQ(readOutputs("attack_rate,undecided,r0", design).text(), "");
    experiment.setDesign(design);
    const RunPlan plan = runPlanOf(experiment);
    EXPECT_EQ(sensitivityOutputs(plan), (std::vector<std::string>{"attack_rate", "undecided", "r0"}));
    RunOutcome outcome;
    outcome.run = 1;
    outcome.winner = Winner::humans;
    outcome.chosen = {0.25, 0.0, std::nan("")};
    const auto values = runOutputs(plan, experiment.base, {outcome});
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0][1][0], 0.25);
    EXPECT_EQ(values[1][1][0], 0.0) << "a humans' win is decided";
    EXPECT_TRUE(std::isnan(values[2][1][0])) << "an empty field is no value";
}

struct OutputCase {
    std::string name;
    std::string says;  // empty: taken
};

TEST(SensitivityRows, OutputsAreOutputsOrNumericColumnsOfRuns) {
    for (const OutputCase& c :
         {OutputCase{"zombies_won", ""}, OutputCase{"decided_at", ""}, OutputCase{"attack_rate", ""},
          OutputCase{"peak_time_s", ""}, OutputCase{"human_deaths", ""},
          OutputCase{"decided_at_s", "an undecided run has none"},
          OutputCase{"winner", "not an output"}, OutputCase{"r_by_generation", "not an output"},
          OutputCase{"seed", "not an output"}, OutputCase{"nosuch", "not an output"}}) {
        const Problem problem = checkOutput(c.name);
        if (c.says.empty())
            EXPECT_EQ(problem.text(), "") << c.name;
        else
            EXPECT_NE(problem.text().find(c.says), std::string::npos)
                << c.name << ": " << problem.text();
    }
    DesignConfig design;
    for (const char* bad : {"", "a,,b", "a,b,a", "Zombies", "a;b"})
        EXPECT_NE(readOutputs(bad, design).text(), "") << bad;
}

// --until-ci narrows the varied parameters' intervals: the seed's and the dummy's do not
// count, and with none to narrow there is no width to compare (NaN), not a width of 0.
TEST(SensitivityRows, WidestIntervalIsOfTheParameters) {
    const Estimate wide{0.5, 0.0, 2.0};
    const Estimate narrow{0.5, 0.4, 0.6};
    const Estimate none{std::nan(""), std::nan(""), std::nan("")};
    EXPECT_EQ(widestInterval({{"y", "reach", {narrow, none}, 10, 0, {}},
                              {"y", "seed", {wide}, 10, 0, {}},
                              {"y", "dummy", {wide}, 10, 0, {}}}),
              narrow.high - narrow.low);
    EXPECT_TRUE(std::isnan(widestInterval({{"y", "reach", {none}, 10, 0, {}},
                                           {"y", "dummy", {wide}, 10, 0, {}}})));
    EXPECT_TRUE(std::isnan(widestInterval({})));
}

}  // namespace
