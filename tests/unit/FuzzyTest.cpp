/*
 * Tests the fuzzy membership functions: eight fixed sets that take a float by const reference, and
 * the general triangle and trapezoid, whose breakpoints are given as left foot, top left, top
 * right and right foot. A table of samples checks every fixed set for its exact single-precision
 * result, including the last-place drift of its linear pieces. Further tests check that NaN passes
 * through, the breakpoints and sides of trapezoids on both sides of zero, and the triangle's peak.
 * Degenerate shapes, whose sides or plateau have zero width, must still give finite values in
 * 0..1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "math/Fuzzy.h"

namespace {

using FixedSet = float (*)(const float&);

// One row of the sample table: which set to call, its input, and the exact float it must return.
// The name is the stringified function name, used only for printing and for test names.
struct SetSample {
    const char* name;
    FixedSet set;
    float x;
    float expected;  // compared exactly, as single-precision values
};

// Makes failure messages and parameter dumps read as, for example, rampUp0To100(50) instead of the
// struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const SetSample& s) {
    return out << s.name << "(" << s.x << ")";
}

class FixedSets : public testing::TestWithParam<SetSample> {};

// Expands one token into both the string literal and the function pointer, which fill the first
// two fields of a SetSample. It is undefined right after the table so it reaches nothing else.
#define SET(f) #f, f

// The linear pieces use the floats nearest to 0.01, 0.02 and 0.04 and are evaluated in double,
// so several values sit a few units in the last place away from the ideal line.
const SetSample fixedSetSamples[] = {
    {SET(rampUp0To100), -5.0f, 0.0f},
    {SET(rampUp0To100), 0.0f, 0.0f},
    {SET(rampUp0To100), 50.0f, 0.5f},
    {SET(rampUp0To100), 99.0f, 0.98999995f},
    {SET(rampUp0To100), 100.0f, 1.0f},
    {SET(rampUp0To100), 130.0f, 1.0f},
    {SET(rampUp50To100), 50.0f, 0.0f},
    {SET(rampUp50To100), 51.0f, 0.0199999772f},
    {SET(rampUp50To100), 75.0f, 0.49999997f},
    {SET(rampUp50To100), 83.0f, 0.659999967f},
    {SET(rampUp50To100), 84.0f, 0.679999948f},
    {SET(rampUp50To100), 100.0f, 1.0f},
    {SET(rampUp75To100), 75.0f, 0.0f},
    {SET(rampUp75To100), 87.5f, 0.49999991f},
    {SET(rampUp75To100), 90.0f, 0.599999905f},
    {SET(rampUp75To100), 100.0f, 1.0f},
    {SET(rampDown0To25), 0.0f, 1.0f},
    {SET(rampDown0To25), 10.0f, 0.600000024f},
    {SET(rampDown0To25), 12.5f, 0.5f},
    {SET(rampDown0To25), 25.0f, 0.0f},
    {SET(rampDown0To50), -1.0f, 1.0f},
    {SET(rampDown0To50), 0.0f, 1.0f},
    {SET(rampDown0To50), 20.0f, 0.600000024f},
    {SET(rampDown0To50), 25.0f, 0.5f},
    {SET(rampDown0To50), 50.0f, 0.0f},
    {SET(rampDown75To100), 75.0f, 1.0f},
    {SET(rampDown75To100), 80.0f, 0.80000007f},
    {SET(rampDown75To100), 83.0f, 0.680000067f},
    {SET(rampDown75To100), 84.0f, 0.640000105f},
    {SET(rampDown75To100), 87.5f, 0.50000006f},
    {SET(rampDown75To100), 100.0f, 0.0f},
    {SET(rampDown75To100), 120.0f, 0.0f},
    {SET(triangle25To75), 25.0f, 0.0f},
    {SET(triangle25To75), 37.5f, 0.5f},
    {SET(triangle25To75), 50.0f, 1.0f},
    {SET(triangle25To75), 62.5f, 0.5f},
    {SET(triangle25To75), 75.0f, 0.0f},
    {SET(triangle25To75), 0.0f, 0.0f},
    {SET(triangle50To100), 50.0f, 0.0f},
    {SET(triangle50To100), 60.0f, 0.4f},
    {SET(triangle50To100), 75.0f, 1.0f},
    {SET(triangle50To100), 100.0f, 0.0f},
};

#undef SET

// Equality here is exact rather than within a few units in the last place, so even a one-unit
// change in a set's result fails its row.
TEST_P(FixedSets, GiveTheirSingleTimesDoubleValueExactly) {
    const SetSample& s = GetParam();
    EXPECT_EQ(s.set(s.x), s.expected);
}

// Several rows share a set, so the row index makes each name unique: index 7, for example, gives
// rampUp50To100_7 for the input 51.
INSTANTIATE_TEST_SUITE_P(Samples, FixedSets, testing::ValuesIn(fixedSetSamples),
                         [](const testing::TestParamInfo<SetSample>& info) {
                             return std::string(info.param.name) + "_" + std::to_string(info.index);
                         });

// Requires a NaN input to come out as NaN rather than as 0 or 1, for the fixed sets and the
// general shapes alike.
TEST(FuzzySets, NaNInGivesNaNOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (FixedSet set : {rampUp0To100, rampUp50To100, rampUp75To100, rampDown0To25, rampDown0To50,
                         rampDown75To100, triangle25To75, triangle50To100}) {
        EXPECT_TRUE(std::isnan(set(nan)));
    }
    EXPECT_TRUE(std::isnan(triangle(nan, 0.0f, 1.0f, 2.0f)));
    EXPECT_TRUE(std::isnan(trapezoid(nan, 0.0f, 1.0f, 2.0f, 3.0f)));
}

// The trapezoid rises over 0..35, stays at 1 over 35..55 and falls over 55..90. The value at 10 is
// 10/35 rounded from double and compared exactly; at 72.5 it is (90 - 72.5) / 35 = 0.5, compared
// within a few units in the last place.
TEST(FuzzySets, TrapezoidBreakpointsAndSides) {
    auto positive = [](float x) { return trapezoid(x, 0.0f, 35.0f, 55.0f, 90.0f); };
    EXPECT_EQ(positive(-1.0f), 0.0f);
    EXPECT_EQ(positive(0.0f), 0.0f);
    EXPECT_EQ(positive(10.0f), static_cast<float>(10.0 / 35.0));
    EXPECT_EQ(positive(35.0f), 1.0f);
    EXPECT_EQ(positive(45.0f), 1.0f);
    EXPECT_EQ(positive(55.0f), 1.0f);
    EXPECT_FLOAT_EQ(positive(72.5f), 0.5f);
    EXPECT_EQ(positive(90.0f), 0.0f);
    EXPECT_EQ(positive(200.0f), 0.0f);

    // The same shape mirrored across zero: -17.5 lies on the rising side -35..0 and gives 17.5 /
    // 35 = 0.5, while -45 is on the plateau.
    auto negative = [](float x) { return trapezoid(x, -90.0f, -55.0f, -35.0f, 0.0f); };
    EXPECT_EQ(negative(-90.0f), 0.0f);
    EXPECT_EQ(negative(-45.0f), 1.0f);
    EXPECT_EQ(negative(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(negative(-17.5f), 0.5f);
}

// With feet at 1 and 7 and the peak at 3, the rising side is 2 wide, so 2 gives 0.5; the falling
// side is 4 wide, so 5 gives (7 - 5) / 4 = 0.5.
TEST(FuzzySets, TriangleIsExactlyOneOnlyAtItsPeak) {
    EXPECT_EQ(triangle(3.0f, 1.0f, 3.0f, 7.0f), 1.0f);
    EXPECT_FLOAT_EQ(triangle(2.0f, 1.0f, 3.0f, 7.0f), 0.5f);
    EXPECT_FLOAT_EQ(triangle(5.0f, 1.0f, 3.0f, 7.0f), 0.5f);
    EXPECT_EQ(triangle(1.0f, 1.0f, 3.0f, 7.0f), 0.0f);
    EXPECT_EQ(triangle(7.0f, 1.0f, 3.0f, 7.0f), 0.0f);
}

// The fields come in the order trapezoid takes them; when topLeft equals topRight the same numbers
// also describe a triangle with its peak there.
struct Shape {
    float left, topLeft, topRight, right;
};

class DegenerateShapes : public testing::TestWithParam<Shape> {};

// Sides of zero width must never be divided by: every number in comes out finite, in 0..1.
TEST_P(DegenerateShapes, NeverDivideByZero) {
    // Steps of 0.25 are exact in binary, so the sweep lands exactly on every breakpoint 0, 5 and
    // 10 as well as between them.
    const Shape s = GetParam();
    for (float x = -2.0f; x <= 12.0f; x += 0.25f) {
        const float trap = trapezoid(x, s.left, s.topLeft, s.topRight, s.right);
        EXPECT_TRUE(trap >= 0.0f && trap <= 1.0f) << "trapezoid at " << x << " is " << trap;
        if (s.topLeft == s.topRight) {
            const float tri = triangle(x, s.left, s.topLeft, s.right);
            EXPECT_TRUE(tri >= 0.0f && tri <= 1.0f) << "triangle at " << x << " is " << tri;
        }
    }
}

// Every shape has at least one part of zero width: a vertical side, a vertical pair of sides, or a
// collapse to the single point 5. {0, 5, 5, 10} has only a zero-width plateau and serves as an
// ordinary triangle.
INSTANTIATE_TEST_SUITE_P(Shapes, DegenerateShapes,
                         testing::Values(Shape{0, 0, 5, 10}, Shape{0, 5, 10, 10},
                                         Shape{0, 0, 10, 10}, Shape{5, 5, 5, 5}, Shape{0, 0, 0, 10},
                                         Shape{0, 10, 10, 10}, Shape{0, 5, 5, 10}));

TEST(FuzzySets, DegenerateShapesAnswerFromTheirOuterTests) {
    // A vertical rising side: points on the plateau are 1, the left edge itself 0.
    EXPECT_EQ(trapezoid(0.0f, 0.0f, 0.0f, 5.0f, 10.0f), 0.0f);
    EXPECT_EQ(trapezoid(0.5f, 0.0f, 0.0f, 5.0f, 10.0f), 1.0f);
    // A vertical falling side: the right edge is 0.
    EXPECT_EQ(trapezoid(10.0f, 0.0f, 5.0f, 10.0f, 10.0f), 0.0f);
    EXPECT_EQ(trapezoid(9.5f, 0.0f, 5.0f, 10.0f, 10.0f), 1.0f);
    // A triangle with its peak on its right edge.
    EXPECT_EQ(triangle(10.0f, 0.0f, 10.0f, 10.0f), 0.0f);
    // The rising side is 10 wide, so 5 gives 0.5; at 10, where the peak and the right foot
    // coincide, the expected value is 0.
    EXPECT_FLOAT_EQ(triangle(5.0f, 0.0f, 10.0f, 10.0f), 0.5f);
}

}  // namespace
