#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "math/Vector3.h"

namespace {

std::uint32_t bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

float fromBits(std::uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

void expectSameBits(const Vector3& v, float x, float y, float z) {
    EXPECT_EQ(bits(v.x), bits(x));
    EXPECT_EQ(bits(v.y), bits(y));
    EXPECT_EQ(bits(v.z), bits(z));
}

}  // namespace

TEST(Vector3, IsThreeContiguousFloatsInOrder) {
    static_assert(sizeof(Vector3) == 3 * sizeof(float));
    static_assert(std::is_standard_layout_v<Vector3>);
    static_assert(!std::is_polymorphic_v<Vector3>);
    const Vector3 v(1.0f, 2.0f, 3.0f);
    const float* array = &v.x;  // how drawing hands a colour or a position over
    EXPECT_EQ(array[0], 1.0f);
    EXPECT_EQ(array[1], 2.0f);
    EXPECT_EQ(array[2], 3.0f);
    EXPECT_EQ(static_cast<const void*>(&v), static_cast<const void*>(&v.x));
}

TEST(Vector3, ConstructorAndCopyKeepBitPatterns) {
    const float payloadNaN = fromBits(0x7fc12345u);
    const Vector3 v(-0.0f, payloadNaN, std::numeric_limits<float>::denorm_min());
    expectSameBits(v, -0.0f, payloadNaN, std::numeric_limits<float>::denorm_min());
    const Vector3 copy(v);
    expectSameBits(copy, -0.0f, payloadNaN, std::numeric_limits<float>::denorm_min());
    Vector3 assigned(7.0f, 7.0f, 7.0f);
    assigned = v;
    expectSameBits(assigned, -0.0f, payloadNaN, std::numeric_limits<float>::denorm_min());
}

TEST(Vector3, SelfAssignmentLeavesTheVectorAsItWas) {
    Vector3 v(-0.0f, std::numeric_limits<float>::quiet_NaN(), 3.5f);
    const Vector3 before(v);
    Vector3& alias = v;
    Vector3& result = (v = alias);
    EXPECT_EQ(&result, &v);
    expectSameBits(v, before.x, before.y, before.z);
}

TEST(Vector3, ArithmeticTakesItsOperandsInOrder) {
    const Vector3 difference = Vector3(5.0f, 5.0f, 0.0f) - Vector3(2.0f, 1.0f, 0.0f);
    expectSameBits(difference, 3.0f, 4.0f, 0.0f);

    const Vector3 scaled = Vector3(2.0f, 4.0f, 6.0f) * 0.5f;
    expectSameBits(scaled, 1.0f, 2.0f, 3.0f);

    Vector3 v(1.0f, 2.0f, 3.0f);
    Vector3& afterAdd = (v += Vector3(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(&afterAdd, &v);
    expectSameBits(v, 11.0f, 22.0f, 33.0f);
    Vector3& afterSubtract = (v -= Vector3(1.0f, 4.0f, 9.0f));
    EXPECT_EQ(&afterSubtract, &v);
    expectSameBits(v, 10.0f, 18.0f, 24.0f);

    EXPECT_EQ(dot(Vector3(1.0f, 2.0f, 3.0f), Vector3(4.0f, -5.0f, 6.0f)), 12.0f);
}

TEST(Vector3, LengthAndNormalizedLeaveTheVectorUnchanged) {
    const Vector3 v(3.0f, 4.0f, 0.0f);
    EXPECT_EQ(v.length(), 5.0f);
    const Vector3 unit = v.normalized();
    EXPECT_FLOAT_EQ(unit.x, 0.6f);
    EXPECT_FLOAT_EQ(unit.y, 0.8f);
    EXPECT_EQ(unit.z, 0.0f);
    expectSameBits(v, 3.0f, 4.0f, 0.0f);
    EXPECT_EQ(Vector3(2.0f, 3.0f, 6.0f).length(), 7.0f);
}

TEST(Vector3, NormalizeMultipliesByTheReciprocalOfTheLength) {
    // |(1, 6, 0)| rounds to 6.0827627; 6 times its rounded reciprocal is 0.98639393, whereas
    // 6 divided by the length would be 0.98639387.
    Vector3 v(1.0f, 6.0f, 0.0f);
    v.normalize();
    EXPECT_EQ(v.y, 0.986393928527832f);
    EXPECT_NE(v.y, 6.0f / Vector3(1.0f, 6.0f, 0.0f).length());
    EXPECT_EQ(v.z, 0.0f);

    const Vector3 copy = Vector3(1.0f, 6.0f, 0.0f).normalized();
    expectSameBits(copy, v.x, v.y, v.z);
}

TEST(Vector3, NormalizingTheZeroVectorGivesNaNs) {
    Vector3 v(0.0f, 0.0f, 0.0f);
    v.normalize();
    EXPECT_TRUE(std::isnan(v.x) && std::isnan(v.y) && std::isnan(v.z));

    const Vector3 zero(0.0f, 0.0f, 0.0f);
    const Vector3 unit = zero.normalized();
    EXPECT_TRUE(std::isnan(unit.x) && std::isnan(unit.y) && std::isnan(unit.z));
    expectSameBits(zero, 0.0f, 0.0f, 0.0f);
}

TEST(Vector3, CrossNegatesItsMiddleDifference) {
    const Vector3 xy = cross(Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(xy.x, 0.0f);
    EXPECT_FALSE(std::signbit(xy.x));
    EXPECT_EQ(xy.y, 0.0f);
    EXPECT_TRUE(std::signbit(xy.y));  // -(0 - 0)
    EXPECT_EQ(xy.z, 1.0f);

    EXPECT_EQ(cross(Vector3(0.0f, 1.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f)).z, -1.0f);

    const Vector3 general = cross(Vector3(1.0f, 2.0f, 3.0f), Vector3(4.0f, 5.0f, 6.0f));
    expectSameBits(general, -3.0f, 6.0f, -3.0f);
}

TEST(Vector3, CrossZIsPositiveForATargetClockwiseOnScreen) {
    // y grows downwards: from a heading pointing down the screen, +x lies counter-clockwise.
    const Vector3 down(0.0f, 1.0f, 0.0f);
    EXPECT_LT(cross(down, Vector3(1.0f, 0.0f, 0.0f)).z, 0.0f);
    EXPECT_GT(cross(down, Vector3(-1.0f, 0.0f, 0.0f)).z, 0.0f);
}

TEST(Vector3, RotateZTurnsFromXTowardsYAndZeroesZ) {
    Vector3 v(1.0f, 0.0f, 7.0f);
    v.rotateZ(1.5707964f);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
    EXPECT_EQ(bits(v.z), bits(0.0f));

    Vector3 w(0.0f, 1.0f, -2.0f);
    w.rotateZ(0.0f);
    expectSameBits(w, 0.0f, 1.0f, 0.0f);

    Vector3 down(0.0f, 1.0f, 0.0f);
    down.rotateZ(5.0f * 0.017453292f);
    EXPECT_NEAR(down.x, -0.0871557f, 1e-6f);
    EXPECT_NEAR(down.y, 0.9961947f, 1e-6f);
}

TEST(Vector3, RotateZUsesTheOldComponentsForBoth) {
    Vector3 v(3.0f, 4.0f, 0.0f);
    v.rotateZ(3.14159265f);
    EXPECT_NEAR(v.x, -3.0f, 1e-5f);
    EXPECT_NEAR(v.y, -4.0f, 1e-5f);
}

TEST(Vector3, UnaryMinusMultipliesByMinusOne) {
    const Vector3 zero = -Vector3(0.0f, 0.0f, 0.0f);
    expectSameBits(zero, -0.0f, -0.0f, -0.0f);
    const Vector3 back = -Vector3(-0.0f, 0.0f, 0.0f);
    expectSameBits(back, 0.0f, -0.0f, -0.0f);
    expectSameBits(-Vector3(1.0f, -2.0f, 3.0f), -1.0f, 2.0f, -3.0f);
}

TEST(Vector3, NaNAndInfinityPropagate) {
    const float inf = std::numeric_limits<float>::infinity();
    const Vector3 v(inf, std::nanf(""), 1.0f);
    EXPECT_TRUE(std::isnan(v.length()));
    EXPECT_TRUE(std::isnan((v - v).x));
    EXPECT_TRUE(std::isinf(Vector3(inf, 0.0f, 0.0f).length()));
}
