#include <gtest/gtest.h>

#include <limits>

#include "analysis/Statistics.h"

namespace {

struct WilsonCase {
    long long successes, trials;
    double low, high;  // the closed form worked out apart, to four places
};

class Wilson : public ::testing::TestWithParam<WilsonCase> {};

TEST_P(Wilson, MatchesTheKnownIntervals) {
    const Interval interval = wilsonInterval(GetParam().successes, GetParam().trials);
    EXPECT_NEAR(interval.low, GetParam().low, 5e-5);
    EXPECT_NEAR(interval.high, GetParam().high, 5e-5);
}

INSTANTIATE_TEST_SUITE_P(Cases, Wilson,
                         ::testing::Values(WilsonCase{5, 10, 0.2366, 0.7634},
                                           WilsonCase{0, 10, 0.0, 0.2775},
                                           WilsonCase{10, 10, 0.7225, 1.0},
                                           WilsonCase{1, 1, 0.2065, 1.0},
                                           WilsonCase{81, 263, 0.2553, 0.3662}));

TEST(Wilson, StaysInsideZeroToOneAndHoldsTheShare) {
    for (long long trials : {1LL, 2LL, 7LL, 100LL, 100000LL}) {
        for (long long successes = 0; successes <= trials; successes += 1 + trials / 5) {
            const Interval interval = wilsonInterval(successes, trials);
            const double share = static_cast<double>(successes) / static_cast<double>(trials);
            EXPECT_GE(interval.low, 0.0);
            EXPECT_LE(interval.high, 1.0);
            EXPECT_LE(interval.low, share);
            EXPECT_GE(interval.high, share);
            EXPECT_LT(interval.low, interval.high);
        }
    }
}

constexpr double inf = std::numeric_limits<double>::infinity();

struct QuartileCase {
    std::vector<double> values;
    double lower, median, upper;  // as R's quantile() and numpy's percentile() give them
};

class QuartilesOf : public ::testing::TestWithParam<QuartileCase> {};

TEST_P(QuartilesOf, InterpolateAsRAndNumpyDo) {
    const Quartiles q = quartilesOf(GetParam().values);
    EXPECT_DOUBLE_EQ(q.lower, GetParam().lower);
    EXPECT_DOUBLE_EQ(q.median, GetParam().median);
    EXPECT_DOUBLE_EQ(q.upper, GetParam().upper);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuartilesOf,
    ::testing::Values(
        QuartileCase{{7}, 7, 7, 7}, QuartileCase{{2, 1}, 1.25, 1.5, 1.75},
        QuartileCase{{3, 1, 4, 1, 5}, 1, 3, 4}, QuartileCase{{10, 20, 30, 40}, 17.5, 25, 32.5},
        QuartileCase{{38.2, 34.75, 28.5, 122.25, 60.25, 64.75}, 35.6125, 49.225, 63.625},
        // Unbounded values rank last, as R's quantile(c(1, 2, Inf, Inf)) gives:
        // a quartile between a finite value and one of them is unbounded, one
        // between two of them is not NaN.
        QuartileCase{{inf, 2, inf, 1}, 1.75, inf, inf}, QuartileCase{{inf, 4, 3, 2, 1}, 2, 3, 4},
        QuartileCase{{inf}, inf, inf, inf}));

}  // namespace
