// The growth fit, the smoothed peak and the reproduction number a growth rate implies, on
// incidences whose answers are known.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "epidemic/Growth.h"

namespace {

// Counts exactly on an exponential are their own Poisson fit, whatever the bin width.
TEST(Growth, ExactExponentialCountsGiveTheirRate) {
    for (const double width : {1.0, 2.0, 0.5}) {
        SCOPED_TRACE(width);
        std::vector<double> counts;
        for (int i = 0; i < 12; ++i)
            counts.push_back(3.0 * std::exp(0.2 * (i + 0.5) * width));
        const GrowthFit fit = poissonGrowthFit(counts, 2, 9, width);
        EXPECT_NEAR(fit.rate, 0.2, 1e-10);
        EXPECT_NEAR(fit.doublingTime, std::log(2.0) / 0.2, 1e-8);
        EXPECT_EQ(fit.start, 2 * width);
        EXPECT_EQ(fit.end, 10 * width);
        EXPECT_EQ(fit.bins, 8);
        EXPECT_TRUE(fit.reason.empty());
    }
}

// Small counts with empty bins, as R's glm(y ~ t, family = poisson) fits them: rate
// 0.277421068635111 at the bins' middles.
TEST(Growth, SmallCountsWithEmptyBinsFitAsRsGlm) {
    const std::vector<double> counts = {0, 1, 0, 0, 2, 1, 0, 3, 2, 4, 3, 6};
    const GrowthFit fit = poissonGrowthFit(counts, 0, 11, 1.0);
    EXPECT_NEAR(fit.rate, 0.277421068635111, 1e-9);
    EXPECT_EQ(fit.infections, 22);
}

TEST(Growth, NoFitSaysWhy) {
    const struct {
        std::vector<double> counts;
        const char* reason;
        bool rate;  // a rate is fitted, only not a growing one
    } cases[] = {
        {{0, 0, 0, 0}, "fewer than two bins or no infection to fit", false},
        {{0, 0, 0, 5},
         "the growth fit does not converge: the infections sit at one end of the window",
         false},
        {{8, 4, 2, 1}, "the infections do not grow over the window", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const GrowthFit fit = poissonGrowthFit(c.counts, 0, c.counts.size() - 1, 1.0);
        EXPECT_EQ(fit.reason, c.reason);
        EXPECT_TRUE(std::isnan(fit.doublingTime));
        EXPECT_EQ(std::isnan(fit.rate), !c.rate);
    }
    EXPECT_NEAR(poissonGrowthFit({8, 4, 2, 1}, 0, 3, 1.0).rate, -std::log(2.0), 1e-10);
}

// Peaks on a 3-bin average: a lone top, a flat top taken at its middle, two separate tops
// (the first counts), and raw ties that the average tells apart.
TEST(Growth, TheSmoothedPeakAndItsTies) {
    const struct {
        std::vector<double> counts;
        double time, incidence;
        long long ties;
    } cases[] = {
        {{0, 1, 3, 1, 0}, 2.5, 5.0 / 3.0, 1},
        {{0, 3, 3, 3, 3, 0}, 2.5, 3.0, 2},     // 1, 2, 3, 3, 2, 1: bins 2 and 3 are one top
        {{3, 0, 0, 0, 0, 3, 0}, 0.5, 1.0, 5},  // tops 0-1 and 4-6: the first, at bin 0
        {{2, 0, 0, 2, 2, 0, 0, 0, 2}, 3.5, 4.0 / 3.0, 2},  // raw, bin 0 would be the first
        {{0, 0, 0}, NAN, 0.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        const SmoothedPeak peak = smoothedPeak(c.counts, 1.0, 3);
        if (std::isnan(c.time)) {
            EXPECT_TRUE(std::isnan(peak.time));
            continue;
        }
        EXPECT_EQ(peak.time, c.time);
        EXPECT_DOUBLE_EQ(peak.incidence, c.incidence);
        EXPECT_EQ(peak.tiedBins, c.ties);
    }
    // Per second in 2-second bins.
    EXPECT_DOUBLE_EQ(smoothedPeak({0, 1, 3, 1, 0}, 2.0, 3).incidence, 5.0 / 6.0);
    EXPECT_EQ(smoothedPeak({0, 1, 3, 1, 0}, 2.0, 3).time, 5.0);
}

// R = 1 / M(-r): with every interval T it is exp(r T); with intervals a and b, 2 / (e^-ra +
// e^-rb); with no growth, 1.
TEST(Growth, WallingaLipsitchOnKnownIntervals) {
    EXPECT_NEAR(wallingaLipsitchR(0.1, {20.0, 20.0, 20.0}), std::exp(2.0), 1e-12);
    EXPECT_NEAR(wallingaLipsitchR(0.05, {10.0, 30.0}), 2.0 / (std::exp(-0.5) + std::exp(-1.5)),
                1e-12);
    EXPECT_DOUBLE_EQ(wallingaLipsitchR(0.0, {5.0, 40.0}), 1.0);
    EXPECT_TRUE(std::isnan(wallingaLipsitchR(0.1, {})));
    EXPECT_TRUE(std::isnan(wallingaLipsitchR(NAN, {5.0})));
}

}  // namespace
