#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/Sampling.h"
#include "analysis/SobolIndices.h"
#include "plan/RunPlan.h"
#include "report/Sensitivity.h"

// The glue between a design and the estimators: the outcomes of a design's runs, made up
// here from a known function of each point, go in; the rows of sensitivity.csv come out,
// each output and parameter in its place.

namespace {

ExperimentConfig designOf(DesignKind kind, const std::vector<std::string>& vary, long long size) {
    DesignConfig design;
    design.kind = kind;
    for (const std::string& text : vary) {
        DesignRange range;
        EXPECT_EQ(readVary(text, standardGridParameters(), range), "");
        design.vary.push_back(range);
    }
    design.samples = size;
    design.trajectories = size;
    ExperimentConfig experiment;
    experiment.runs = 2;
    experiment.setDesign(design);
    return experiment;
}

// Each run of a point decided at f(point); runs whose point isUndecided say nothing of it.
template <typename F, typename Undecided>
std::vector<RunOutcome> outcomesOf(const RunPlan& plan, F f, Undecided isUndecided) {
    std::vector<RunOutcome> outcomes;
    for (long long run = 0; run < plan.runs(); ++run) {
        const long long point = plan.settingOf(run);
        RunOutcome outcome;
        outcome.run = run;
        outcome.winner = isUndecided(point) ? Winner::undecided : Winner::zombies;
        outcome.decidedAt = f(plan, static_cast<std::size_t>(point));
        outcomes.push_back(outcome);
    }
    return outcomes;
}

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

const std::vector<std::string> three = {"reach=10:30", "human.speed=30:60", "zombie.speed=10:30"};

// An additive function of the unit coordinates, each parameter's weight its own.
double weighted(const std::vector<double>& unit) {
    return 1.0 * unit[0] + 2.0 * unit[1] + 4.0 * unit[2];
}

// The indices of decided_at are those the estimator gives on Saltelli's blocks taken
// straight from the sequence: A, B and each ABi where the scheme puts them, and each
// parameter's row where --vary put it. The leave-out rule drops a base sample whole when one
// of its points has no value.
TEST(SensitivityRows, SobolRowsTakeSaltellisBlocksInTheirPlaces) {
    const long long samples = 32;
    const RunPlan plan = runPlanOf(designOf(DesignKind::sobol, three, samples));
    const auto f = [](const RunPlan& p, std::size_t point) {
        return weighted(p.design()->points[point].unit);
    };
    const std::size_t k = three.size();
    const std::size_t withoutValue = 7 * (k + 2) + 3;  // base sample 7's AB2
    for (const bool leaveOne : {false, true}) {
        SCOPED_TRACE(leaveOne ? "one point without a value" : "every point with one");
        const std::vector<SensitivityRow> rows = rowsOf(
            sensitivityOf(plan, outcomesOf(plan, f,
                                           [&](long long point) {
                                               return leaveOne &&
                                                      point == static_cast<long long>(withoutValue);
                                           })),
            "decided_at");
        SaltelliOutputs direct;
        direct.ab.resize(k);
        const std::vector<std::vector<double>> points = saltelliPoints(k, samples);
        for (std::size_t j = 0; j < static_cast<std::size_t>(samples); ++j) {
            if (leaveOne && j == 7)
                continue;
            direct.a.push_back(weighted(points[j * (k + 2)]));
            direct.b.push_back(weighted(points[j * (k + 2) + 1]));
            for (std::size_t i = 0; i < k; ++i)
                direct.ab[i].push_back(weighted(points[j * (k + 2) + 2 + i]));
        }
        const std::vector<SobolIndex> indices = sobolIndices(direct);
        ASSERT_EQ(rows.size(), k);
        for (std::size_t i = 0; i < k; ++i) {
            const std::string name = three[i].substr(0, three[i].find('='));
            EXPECT_EQ(rows[i].parameter, name);
            expectSame(rows[i].estimates[0], indices[i].first, "S1 of " + name);
            expectSame(rows[i].estimates[1], indices[i].total, "ST of " + name);
            EXPECT_EQ(rows[i].used, samples - (leaveOne ? 1 : 0));
            EXPECT_EQ(rows[i].withoutValue, leaveOne ? 1 : 0);
        }
        // The weights 1, 2, 4 rank the first-order indices.
        EXPECT_LT(rows[0].estimates[0].value, rows[1].estimates[0].value);
        EXPECT_LT(rows[1].estimates[0].value, rows[2].estimates[0].value);
    }
}

// A linear function of the values the runs take: every elementary effect of parameter i is
// its weight, in output units per whole range, so mu* and mu are the weight's size and value
// and sigma is 0.
TEST(SensitivityRows, MorrisEffectsAreTheWeightsOfALinearOutput) {
    const RunPlan plan = runPlanOf(designOf(DesignKind::morris, three, 12));
    const PlanDesign& design = *plan.design();
    const double weights[] = {1.0, -2.0, 4.0};
    const auto f = [&](const RunPlan& p, std::size_t point) {
        double sum = 0.0;
        for (std::size_t i = 0; i < design.config.vary.size(); ++i) {
            const DesignRange& range = design.config.vary[i];
            sum += weights[i] * (p.axes()[design.axes[i]].values[point].value - range.lowValue) /
                   (range.highValue - range.lowValue);
        }
        return sum;
    };
    const std::vector<SensitivityRow> rows = rowsOf(
        sensitivityOf(plan, outcomesOf(plan, f, [](long long) { return false; })), "decided_at");
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].parameter);
        EXPECT_NEAR(rows[i].estimates[0].value, std::fabs(weights[i]), 1e-9);  // mu*
        EXPECT_NEAR(rows[i].estimates[1].value, weights[i], 1e-9);             // mu
        EXPECT_NEAR(rows[i].estimates[2].value, 0.0, 1e-9);                    // sigma
        EXPECT_EQ(rows[i].used, 12);
    }
}

// An output that is the second parameter's value: its correlation is 1, and the rows stand
// in the order of --vary.
TEST(SensitivityRows, HypercubeCorrelatesEachParameterInItsRow) {
    const RunPlan plan = runPlanOf(designOf(DesignKind::lhs, three, 40));
    const PlanDesign& design = *plan.design();
    const auto f = [&](const RunPlan& p, std::size_t point) {
        return p.axes()[design.axes[1]].values[point].value;
    };
    const std::vector<SensitivityRow> rows = rowsOf(
        sensitivityOf(plan, outcomesOf(plan, f, [](long long) { return false; })), "decided_at");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].parameter, "human.speed");
    EXPECT_NEAR(rows[1].estimates[0].value, 1.0, 1e-12);
    EXPECT_LT(std::fabs(rows[0].estimates[0].value), 0.9);
    EXPECT_LT(std::fabs(rows[2].estimates[0].value), 0.9);
}

}  // namespace
