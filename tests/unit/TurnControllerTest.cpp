#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/TurnController.h"

namespace {

struct TurnSample {
    float degrees;
    int turn;
};

// Weighted degrees are summed, not averaged, and truncated towards zero.
const TurnSample turnSamples[] = {
    {-180.0f, -5}, {-90.0f, -5}, {-89.0f, -4}, {-80.0f, -3}, {-75.0f, -2}, {-60.0f, -4},
    {-55.0f, -5},  {-45.0f, -5}, {-35.0f, -5}, {-30.0f, -4}, {-20.0f, -2}, {-10.0f, -1},
    {-5.0f, 0},    {0.0f, 0},    {5.0f, 0},    {10.0f, 1},   {20.0f, 2},   {30.0f, 4},
    {35.0f, 5},    {45.0f, 5},   {55.0f, 5},   {60.0f, 4},   {70.0f, 2},   {75.0f, 2},
    {76.0f, 2},    {80.0f, 3},   {85.0f, 4},   {89.0f, 4},   {90.0f, 5},   {180.0f, 5},
};

TEST(FuzzyTurn, MatchesTheSampleTable) {
    for (const TurnSample& s : turnSamples) {
        EXPECT_EQ(fuzzyTurn(s.degrees), s.turn) << "at " << s.degrees << " degrees";
    }
}

TEST(FuzzyTurn, IsNotMonotonicBetweenThePlateauAndTheShoulder) {
    EXPECT_EQ(fuzzyTurn(55.0f), 5);
    EXPECT_EQ(fuzzyTurn(70.0f), 2);
    EXPECT_EQ(fuzzyTurn(90.0f), 5);
    EXPECT_EQ(fuzzyTurn(-55.0f), -5);
    EXPECT_EQ(fuzzyTurn(-70.0f), -2);
    EXPECT_EQ(fuzzyTurn(-90.0f), -5);
}

TEST(FuzzyTurn, SmallMisalignmentsAreLeftAlone) {
    for (float x = -6.99f; x < 7.0f; x += 0.01f)
        EXPECT_EQ(fuzzyTurn(x), 0) << "at " << x;
}

TEST(FuzzyTurn, FullTurnFromNinetyDegreesOut) {
    for (float x = 90.0f; x <= 180.0f; x += 0.5f) {
        EXPECT_EQ(fuzzyTurn(x), 5) << "at " << x;
        EXPECT_EQ(fuzzyTurn(-x), -5) << "at " << -x;
    }
    for (float x = 35.0f; x <= 55.0f; x += 0.25f) {
        EXPECT_EQ(fuzzyTurn(x), 5) << "at " << x;
        EXPECT_EQ(fuzzyTurn(-x), -5) << "at " << -x;
    }
}

TEST(FuzzyTurn, NaNGivesNoTurn) {
    EXPECT_EQ(fuzzyTurn(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(fuzzyTurn(-std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(FuzzyTurn, StaysWithinFiveDegreesWithTheSignOfTheAngle) {
    for (float x = -180.0f; x <= 180.0f; x += 0.01f) {
        const int turn = fuzzyTurn(x);
        ASSERT_GE(turn, -5) << "at " << x;
        ASSERT_LE(turn, 5) << "at " << x;
        ASSERT_GE(x > 0.0f ? turn : 0, 0) << "at " << x;
        ASSERT_LE(x < 0.0f ? turn : 0, 0) << "at " << x;
    }
}

}  // namespace
