#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "analysis/ScrambledSobol.h"

namespace {

long stratumOf(double u, long strata) {
    return static_cast<long>(std::floor(u * static_cast<double>(strata)));
}

// With a power of two points every dimension's [0, 1) in that many equal strata holds one
// point in each: the balance the unscrambled sequence loses when its zero point is dropped
// (then [0, 1/N) is empty in every dimension).
TEST(ScrambledSobol, PutsOnePointInEveryStratumOfEveryDimension) {
    for (std::size_t count : {32u, 256u}) {
        const std::vector<std::vector<double>> points = scrambledSobol(12, count, 3);
        ASSERT_EQ(points.size(), count);
        for (std::size_t d = 0; d < 12; ++d) {
            std::set<long> strata;
            for (const std::vector<double>& point : points) {
                EXPECT_GE(point[d], 0.0);
                EXPECT_LT(point[d], 1.0);
                strata.insert(stratumOf(point[d], static_cast<long>(count)));
            }
            EXPECT_EQ(strata.size(), count) << "dimension " << d;
        }
    }
}

// The first two dimensions form a (0, m, 2)-net: each box of 2^-a by 2^-(m-a) holds one of
// the 2^m points, for every a.
TEST(ScrambledSobol, KeepsTheFirstTwoDimensionsANet) {
    const std::vector<std::vector<double>> points = scrambledSobol(2, 64, 8);
    for (long a = 0; a <= 6; ++a) {
        std::set<std::pair<long, long>> boxes;
        for (const std::vector<double>& point : points)
            boxes.insert({stratumOf(point[0], 1L << a), stratumOf(point[1], 1L << (6 - a))});
        EXPECT_EQ(boxes.size(), 64u) << "2^-" << a;
    }
}

// No base sample has A = B (the unscrambled sequence's first two are the corner and the
// centre, A = B = ABi): every coordinate of A differs from B's.
TEST(ScrambledSobol, NeverGivesABaseSampleWithAEqualToB) {
    for (std::size_t k : {1u, 3u, 6u, 20u}) {
        const SaltelliBase base = saltelliBase(k, 1024, 77);
        ASSERT_EQ(base.a.size(), 1024u);
        for (std::size_t j = 0; j < 1024; ++j) {
            for (std::size_t i = 0; i < k; ++i)
                ASSERT_NE(base.a[j][i], base.b[j][i]) << "k " << k << " sample " << j;
        }
    }
}

// Scrambled, every point is uniform over the cube: the sequence's first two, the corner and
// the centre unscrambled, fall in every quarter of [0, 1) in every dimension as the seed
// changes.
TEST(ScrambledSobol, MovesTheFirstPointsAnywhere) {
    for (std::size_t j = 0; j < 2; ++j) {
        for (std::size_t d = 0; d < 3; ++d) {
            std::set<long> quarters;
            for (std::uint64_t seed = 1; seed <= 64; ++seed)
                quarters.insert(stratumOf(scrambledSobol(3, 2, seed)[j][d], 4));
            EXPECT_EQ(quarters.size(), 4u) << "point " << j << ", dimension " << d;
        }
    }
}

// A grown design begins with the smaller one's points; the seed draws the scrambling.
TEST(ScrambledSobol, GrowsByKeepingItsFirstPointsAndFollowsItsSeed) {
    const std::vector<std::vector<double>> longer = scrambledSobol(5, 64, 1);
    const std::vector<std::vector<double>> shorter = scrambledSobol(5, 32, 1);
    EXPECT_EQ(std::vector<std::vector<double>>(longer.begin(), longer.begin() + 32), shorter);
    const std::vector<std::vector<double>> other = scrambledSobol(5, 32, 2);
    for (std::size_t j = 0; j < 32; ++j)
        EXPECT_NE(other[j], shorter[j]);
    EXPECT_TRUE(scrambledSobol(41, 4, 1).empty());
    EXPECT_TRUE(scrambledSobol(0, 4, 1).empty());
}

}  // namespace
