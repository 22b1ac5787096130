#include <gtest/gtest.h>

#include <cmath>

#include "Vector3.h"

TEST(Vector3, NormalizingTheZeroVectorGivesNaNs) {
    Vector3 v(0.0f, 0.0f, 0.0f);
    v.normalize();
    EXPECT_TRUE(std::isnan(v.x) && std::isnan(v.y) && std::isnan(v.z));
}
