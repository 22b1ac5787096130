#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "analysis/Firmness.h"

namespace {

const double none = std::nan("");

struct SobolRowCase {
    std::string label;
    Estimate first;
    Estimate total;
    Estimate dummyTotal;
    Support support;
    std::string doubts;
};

void PrintTo(const SobolRowCase& c, std::ostream* os) {
    *os << c.label;
}

class SobolRows : public ::testing::TestWithParam<SobolRowCase> {};

// Each reason where it applies, none where it does not, and the boundaries: ten samples
// firm, nine not; S1 above ST or outside [0, 1] only beyond the intervals; an ST whose
// interval reaches the dummy's, or lies below it, at the floor.
TEST_P(SobolRows, SayWhyTheyAreNotFirm) {
    const SobolRowCase& c = GetParam();
    EXPECT_EQ(doubtsText(sobolDoubts(c.first, c.total, c.dummyTotal, c.support)), c.doubts);
}

const Estimate clearFirst{0.3, 0.25, 0.35};
const Estimate clearTotal{0.5, 0.45, 0.55};
const Estimate floor{0.0, -0.02, 0.03};

INSTANTIATE_TEST_SUITE_P(
    Cases, SobolRows,
    ::testing::Values(
        SobolRowCase{"Firm", clearFirst, clearTotal, floor, {10, 10}, ""},
        SobolRowCase{"NineSamples", clearFirst, clearTotal, floor, {9, 9}, "few_samples"},
        SobolRowCase{"NineSeedsUnderCommonSeeds", clearFirst, clearTotal, floor, {500, 9},
                     "few_seeds"},
        SobolRowCase{"TenSeeds", clearFirst, clearTotal, floor, {500, 10}, ""},
        SobolRowCase{"FirstAboveTotal", {0.65, 0.6, 0.7}, clearTotal, floor, {50, 50},
                     "S1_above_ST"},
        SobolRowCase{"FirstAboveTotalWithinIntervals", {0.6, 0.55, 0.65}, clearTotal, floor,
                     {50, 50}, ""},
        SobolRowCase{"FirstBelowZero", {-0.3, -0.4, -0.1}, clearTotal, floor, {50, 50},
                     "S1_outside_0_1"},
        SobolRowCase{"FirstNegativeWithinItsInterval", {-0.05, -0.1, 0.02}, clearTotal, floor,
                     {50, 50}, ""},
        SobolRowCase{"FirstAboveOne", {1.3, 1.1, 1.5}, {1.2, 0.9, 1.6}, floor, {50, 50},
                     "S1_outside_0_1"},
        SobolRowCase{"TotalBelowZero", {-0.02, -0.1, 0.05}, {-0.2, -0.3, -0.05}, floor, {50, 50},
                     "ST_outside_0_1;at_noise_floor"},
        SobolRowCase{"TotalReachesTheDummy", {0.01, -0.02, 0.04}, {0.04, 0.03, 0.07}, floor,
                     {50, 50}, "at_noise_floor"},
        SobolRowCase{"TotalJustClearsTheDummy", {0.01, -0.02, 0.04}, {0.04, 0.031, 0.07}, floor,
                     {50, 50}, ""},
        // A parameter the runs ignore gets exactly 0; the dummy, redrawn by its seeds, more.
        SobolRowCase{"BelowTheDummy", {0, 0, 0}, {0, 0, 0}, {0.39, 0.37, 0.41}, {50, 50},
                     "at_noise_floor"},
        SobolRowCase{"NoValue", {none, none, none}, {none, none, none}, floor, {5, 2},
                     "no_value;few_samples;few_seeds"}),
    [](const ::testing::TestParamInfo<SobolRowCase>& info) { return info.param.label; });

// Signed coefficients clear the dummy on either side; an index that is 0 for a parameter
// that does nothing only above it.
TEST(OtherRows, ClearTheDummyAsTheirSignAllows) {
    const Support enough{50, 50};
    const Estimate dummy{0.01, -0.05, 0.06};
    EXPECT_EQ(doubtsText(coefficientDoubts({-0.5, -0.6, -0.4}, dummy, enough)), "");
    EXPECT_EQ(doubtsText(coefficientDoubts({0.5, 0.4, 0.6}, dummy, enough)), "");
    EXPECT_EQ(doubtsText(coefficientDoubts({-0.05, -0.1, -0.04}, dummy, enough)),
              "at_noise_floor");
    EXPECT_EQ(doubtsText(coefficientDoubts({0.5, 0.4, 0.6}, dummy, {9, 9})), "few_samples");
    EXPECT_EQ(doubtsText(indexDoubts({0.0, 0.0, 0.0}, {0.1, 0.05, 0.2}, enough)),
              "at_noise_floor");
    EXPECT_EQ(doubtsText(indexDoubts({0.3, 0.21, 0.4}, {0.1, 0.05, 0.2}, enough)), "");
    EXPECT_EQ(doubtsText(indexDoubts({none, none, none}, {0.1, 0.05, 0.2}, enough)), "no_value");
}

}  // namespace
