#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/Bootstrap.h"

namespace {

struct PercentileCase {
    std::string label;
    int resamples;
    double level;
    bool everyOtherUndefined;  // the statistic NaN in every other resample
    double low;
    double high;
};

void PrintTo(const PercentileCase& c, std::ostream* os) {
    *os << c.label;
}

class Percentiles : public ::testing::TestWithParam<PercentileCase> {};

// A statistic whose value in resample b is b (0 for all the samples) makes the resampled
// values 1 … B, whose percentile interval is known: the q-quantile interpolated between the
// order statistics at q(B - 1), 0-based. An interval one order statistic off is 1 off.
TEST_P(Percentiles, AreTheInterpolatedOrderStatistics) {
    const PercentileCase& c = GetParam();
    BootstrapSettings settings;
    settings.resamples = c.resamples;
    settings.level = c.level;
    double calls = 0.0;
    const std::vector<Estimate> estimates = bootstrap(
        7, 1,
        [&](const std::vector<std::size_t>&) {
            const double b = calls;
            calls += 1.0;
            const bool undefined = c.everyOtherUndefined && b > 0.0 && std::fmod(b, 2.0) == 0.0;
            return std::vector<double>{undefined ? std::nan("") : b};
        },
        settings);
    EXPECT_EQ(calls, c.resamples + 1.0);
    EXPECT_EQ(estimates[0].value, 0.0);
    EXPECT_NEAR(estimates[0].low, c.low, 1e-9);
    EXPECT_NEAR(estimates[0].high, c.high, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Percentiles,
    ::testing::Values(
        PercentileCase{"Thousand95", 1000, 0.95, false, 1 + 0.025 * 999, 1 + 0.975 * 999},
        PercentileCase{"NineHundredNinetyNine95", 999, 0.95, false, 1 + 0.025 * 998,
                       1 + 0.975 * 998},
        PercentileCase{"Hundred90", 100, 0.90, false, 1 + 0.05 * 99, 1 + 0.95 * 99},
        PercentileCase{"Forty50", 40, 0.5, false, 1 + 0.25 * 39, 1 + 0.75 * 39},
        // Left with the odd values 1, 3 … 999: the order statistics at 0.025 and 0.975 of 499.
        PercentileCase{"UndefinedLeftOut", 1000, 0.95, true, 25 + 0.475 * 2, 973 + 0.525 * 2}),
    [](const ::testing::TestParamInfo<PercentileCase>& info) { return info.param.label; });

// Replicates crossed with the samples are drawn too, the same draw for every sample: the
// weights count them and sum to the replicates; nested replicates keep weight 1, and then
// the resamples are bootstrap's own.
TEST(ReplicatedBootstrap, DrawsCrossedReplicatesAndKeepsNestedOnes) {
    for (bool crossed : {true, false}) {
        SCOPED_TRACE(crossed ? "crossed" : "nested");
        int drewOneTwice = 0;
        bootstrapReplicated(
            5, 4, crossed, 1,
            [&](const Resample& resample) {
                double sum = 0.0;
                bool twice = false;
                for (double w : resample.replicateWeights) {
                    sum += w;
                    twice = twice || w >= 2.0;
                    if (!crossed) {
                        EXPECT_EQ(w, 1.0);
                    }
                }
                EXPECT_EQ(sum, 4.0);
                drewOneTwice += twice ? 1 : 0;
                return std::vector<double>{0.0};
            },
            BootstrapSettings{});
        EXPECT_EQ(drewOneTwice > 500, crossed);
    }
    const auto mean = [](const std::vector<std::size_t>& samples) {
        double sum = 0.0;
        for (std::size_t j : samples)
            sum += std::sqrt(static_cast<double>(j));
        return std::vector<double>{sum};
    };
    const Estimate plain = bootstrap(9, 1, mean, BootstrapSettings{}).front();
    const Estimate nested =
        bootstrapReplicated(
            9, 3, false, 1, [&](const Resample& resample) { return mean(resample.samples); },
            BootstrapSettings{})
            .front();
    EXPECT_EQ(plain.low, nested.low);
    EXPECT_EQ(plain.high, nested.high);
}

}  // namespace
