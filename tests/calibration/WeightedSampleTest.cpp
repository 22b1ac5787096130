// The weighted statistics of a generation and the distance's scales, on samples small enough
// to work out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "calibration/Distance.h"
#include "calibration/WeightedSample.h"

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

TEST(WeightedSampleTest, QuantilesInterpolateBetweenTheMiddlesOfTheWeights) {
    struct Case {
        std::vector<double> values;
        std::vector<double> weights;
        double q;
        double expected;
    };
    const std::vector<Case> cases = {
        // Equal weights: Hazen's points (i - 1/2) / n.
        {{4, 1, 3, 2}, {1, 1, 1, 1}, 0.5, 2.5},
        {{4, 1, 3, 2}, {1, 1, 1, 1}, 0.25, 1.5},
        {{4, 1, 3, 2}, {1, 1, 1, 1}, 0.1, 1.0},   // below the first point: the smallest
        {{4, 1, 3, 2}, {1, 1, 1, 1}, 0.95, 4.0},  // above the last: the largest
        {{1, 2, 3}, {1, 1, 1}, 0.5, 2.0},
        // Weights 3 and 1 put their points at 3/8 and 7/8.
        {{0, 10}, {3, 1}, 0.5, 2.5},
        {{0, 10}, {0.3, 0.1}, 0.5, 2.5},  // only their ratio counts
        {{5, 100, 7}, {1, 0, 1}, 0.5, 6.0},  // a value without weight takes no part
        {{2, 2, 2}, {1, 2, 3}, 0.7, 2.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(weightedQuantile(c.values, c.weights, c.q), c.expected) << c.q;
    EXPECT_TRUE(std::isnan(weightedQuantile({1, 2}, {0, 0}, 0.5)));
}

TEST(WeightedSampleTest, MomentsAndEffectiveSampleSize) {
    EXPECT_DOUBLE_EQ(weightedMean({0, 10}, {3, 1}), 2.5);
    EXPECT_DOUBLE_EQ(weightedSd({0, 10}, {3, 1}), std::sqrt(18.75));
    EXPECT_DOUBLE_EQ(effectiveSampleSize({1, 1, 1, 1}), 4.0);
    EXPECT_DOUBLE_EQ(effectiveSampleSize({0.25, 0.25, 0.25, 0.25}), 4.0);
    EXPECT_DOUBLE_EQ(effectiveSampleSize({1, 0, 0}), 1.0);
    EXPECT_DOUBLE_EQ(effectiveSampleSize({1, 1, 2}), 16.0 / 6.0);
    EXPECT_DOUBLE_EQ(effectiveSampleSize({}), 0.0);
}

TEST(WeightedSampleTest, CovarianceAboutTheWeightedMean) {
    // Mean (0.5, 1): xx 0.125 + 0.5625 + 0.0625, yy 0.5 + 0.25 + 2.25, xy 0.25 - 0.375 - 0.375.
    const std::vector<double> c = weightedCovariance({{0, 0}, {2, 0}, {0, 4}}, {2, 1, 1});
    const std::vector<double> expected = {0.75, -0.5, -0.5, 3.0};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(c[i], expected[i]) << i;
}

TEST(DistanceTest, ScalesAreEachStatisticsSpreadOverTheSimulations) {
    const std::vector<std::vector<double>> simulations = {
        {1, 1, 5, nan}, {2, 2, 5, nan}, {3, 3, 5, nan}, {4, 4, 5, nan}, {100, nan, 5, nan}};
    // Median absolute deviation: column 0 median 3, deviations 2 1 0 1 97, their median 1;
    // column 1 (nan left out) median 2.5, deviations 1.5 0.5 0.5 1.5, median 1.
    EXPECT_EQ(statisticScales(ScaleKind::mad, simulations, 4),
              (std::vector<double>{1.0, 1.0, 0.0, 0.0}));
    const std::vector<double> sd = statisticScales(ScaleKind::sd, simulations, 4);
    EXPECT_DOUBLE_EQ(sd[1], std::sqrt(1.25));
    EXPECT_EQ(sd[2], 0.0);
    EXPECT_EQ(statisticScales(ScaleKind::none, simulations, 4),
              (std::vector<double>{1.0, 1.0, 1.0, 1.0}));
}

TEST(DistanceTest, StatisticsWithoutSpreadAreLeftOutAndMissingValuesNeverAccepted) {
    const std::vector<double> observed = {0, 0, 0};
    const std::vector<double> scales = {2, 0, 1};
    EXPECT_DOUBLE_EQ(scaledDistance({2, 99, 3}, observed, scales), std::sqrt(10.0));
    EXPECT_DOUBLE_EQ(scaledDistance({2, nan, 3}, observed, scales), std::sqrt(10.0));
    EXPECT_EQ(scaledDistance({nan, 0, 0}, observed, scales), infinity);
    EXPECT_EQ(scaledDistance({0, 0, -infinity}, observed, scales), infinity);
    EXPECT_EQ(scaledDistance({5, 5, 5}, observed, {0, 0, 0}), 0.0);
}

}  // namespace
