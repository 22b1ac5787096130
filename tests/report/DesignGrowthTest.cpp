#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plan/DesignPoints.h"
#include "report/DesignGrowth.h"

namespace {

const std::vector<std::string> names = {"S1", "ST", "S1_mean", "ST_mean", "noise_share"};
const Estimate none{std::nan(""), std::nan(""), std::nan("")};

// An output's rows: a parameter whose interval of column `wide` is `width` wide (the others
// narrow), and the seed's row with the noise share.
std::vector<SensitivityRow> rowsOf(const std::string& output, std::size_t wide, double width,
                                   double noiseShare) {
    std::vector<Estimate> estimates(names.size(), Estimate{0.3, 0.29, 0.31});
    estimates[4] = none;
    estimates[wide] = {0.3, 0.3 - width / 2, 0.3 + width / 2};
    std::vector<Estimate> seed(names.size(), none);
    seed[4] = {noiseShare, noiseShare - 0.01, noiseShare + 0.01};
    return {{output, "reach", estimates, 16, 0, {}},
            {output, "seed", seed, 16, 0, {}},
            {output, "dummy", std::vector<Estimate>(names.size(), Estimate{0, -1, 1}), 16, 0, {}}};
}

struct GrowthCase {
    std::string label;
    std::size_t wide;  // the widest index's column in names
    double noiseShare;
    long long runs;
    GrownPart part;
    double replicateShare;  // NaN: none
};

// The runs a point grow only for an index of the mean whose output's replicate noise is more
// than half its point means' variance, and only while the points keep their seeds; the
// plain indices, one run a point or no noise share grow the samples. The boundary: noise
// share 3/4 with three runs is a replicate share of exactly 1/2.
TEST(DesignGrowth, GrowsTheRunsAPointOnlyWhereTheirNoiseDominates) {
    const double nan = std::nan("");
    for (const GrowthCase& c : {
             GrowthCase{"ST of single runs", 1, 0.9, 2, GrownPart::samples, nan},
             GrowthCase{"S1 of single runs", 0, 0.99, 4, GrownPart::samples, nan},
             GrowthCase{"ST_mean, noise dominates", 3, 0.9, 2, GrownPart::runs, 0.9 / 1.1},
             GrowthCase{"S1_mean, noise dominates", 2, 0.8, 3, GrownPart::runs, 0.8 / 1.4},
             GrowthCase{"ST_mean, sampling dominates", 3, 0.5, 2, GrownPart::samples, 0.5 / 1.5},
             GrowthCase{"exactly half", 3, 0.75, 3, GrownPart::samples, 0.5},
             GrowthCase{"no noise share", 3, nan, 2, GrownPart::samples, nan},
             GrowthCase{"noise share above 1", 3, 1.2, 2, GrownPart::runs, 1.0},
             GrowthCase{"the last doubling kept", 3, 0.9999, grownRunsLimit / 2, GrownPart::runs,
                        replicateShare(0.9999, grownRunsLimit / 2)},
         }) {
        SCOPED_TRACE(c.label);
        const GrowthChoice choice =
            growthChoice(rowsOf("y", c.wide, 0.8, c.noiseShare), names, c.runs);
        EXPECT_EQ(choice.widest.output, "y");
        EXPECT_EQ(choice.widest.parameter, "reach");
        EXPECT_EQ(choice.widest.column, names[c.wide]);
        EXPECT_NEAR(choice.widest.width, 0.8, 1e-12);
        EXPECT_EQ(choice.part, c.part);
        EXPECT_FALSE(choice.runsAtLimit);
        if (std::isnan(c.replicateShare))
            EXPECT_TRUE(std::isnan(choice.replicateShare)) << choice.replicateShare;
        else
            EXPECT_NEAR(choice.replicateShare, c.replicateShare, 1e-12);
    }
}

// Past the runs that keep the points' seeds the samples grow, and say why; the noise share
// is the widest index's output's, not another output's.
TEST(DesignGrowth, FallsBackToTheSamplesAtTheLimitAndReadsTheWidestsOutput) {
    const GrowthChoice limited = growthChoice(rowsOf("y", 3, 0.8, 0.9999), names, grownRunsLimit);
    EXPECT_EQ(limited.part, GrownPart::samples);
    EXPECT_TRUE(limited.runsAtLimit);

    std::vector<SensitivityRow> rows = rowsOf("quiet", 3, 0.8, 0.1);
    for (const SensitivityRow& row : rowsOf("noisy", 3, 0.1, 0.95))
        rows.push_back(row);
    const GrowthChoice choice = growthChoice(rows, names, 2);
    EXPECT_EQ(choice.widest.output, "quiet");
    EXPECT_EQ(choice.part, GrownPart::samples);
    EXPECT_NEAR(choice.replicateShare, 0.1 / 1.9, 1e-12);
}

TEST(DesignGrowth, ReplicateShareOfThePointMeans) {
    EXPECT_DOUBLE_EQ(replicateShare(0.0, 4), 0.0);
    EXPECT_DOUBLE_EQ(replicateShare(1.0, 4), 1.0);
    // Var(mu) = 1, E[Var] = 4: the noise share is 0.8; with four runs the point means'
    // variance is 1 + 1, half of it the replicates'.
    EXPECT_DOUBLE_EQ(replicateShare(0.8, 4), 0.5);
    EXPECT_DOUBLE_EQ(replicateShare(0.8, 1), 0.8);
}

}  // namespace
