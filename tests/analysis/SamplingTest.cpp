#include <gtest/gtest.h>

#include <vector>

#include "analysis/Sampling.h"

namespace {

// The first points of the two-dimensional Sobol sequence as published (Bratley and Fox
// 1988; Joe and Kuo), after the all-zero point.
TEST(SobolSequence, StartsWithThePublishedPoints) {
    const std::vector<std::vector<double>> published = {
        {0.5, 0.5},     {0.75, 0.25},   {0.25, 0.75},   {0.375, 0.375},
        {0.875, 0.875}, {0.625, 0.125}, {0.125, 0.625}, {0.1875, 0.3125}};
    EXPECT_EQ(sobolSequence(2, 8), published);
}

}  // namespace
