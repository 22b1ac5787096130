#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "analysis/Correlation.h"
#include "analysis/ImanConover.h"
#include "analysis/LatinHypercube.h"

namespace {

struct HypercubeCase {
    std::size_t points;
    std::size_t columns;
    double largest;  // rank correlation allowed between two columns
};

// Each column takes every stratum once, and no two columns are rank-correlated beyond what
// Iman and Conover's pairing leaves (columns paired at random reach 0.2 to 0.4 at these
// sizes; one stratum order for all, 1).
TEST(LatinHypercube, TakesEveryStratumOnceInColumnsOfIndependentRanks) {
    for (const HypercubeCase& c : {HypercubeCase{32, 6, 0.1}, HypercubeCase{64, 7, 0.05},
                                   HypercubeCase{256, 10, 0.02}}) {
        SCOPED_TRACE(std::to_string(c.points) + " points");
        SeededStream stream(9);
        const std::vector<std::vector<double>> design = latinHypercube(c.points, c.columns, stream);
        ASSERT_EQ(design.size(), c.columns);
        for (const std::vector<double>& column : design) {
            std::set<long> strata;
            for (double u : column) {
                EXPECT_GE(u, 0.0);
                EXPECT_LT(u, 1.0);
                strata.insert(static_cast<long>(std::floor(u * static_cast<double>(c.points))));
            }
            EXPECT_EQ(strata.size(), c.points);
        }
        EXPECT_LT(largestRankCorrelation(design), c.largest);
    }
}

TEST(LatinHypercube, IsDrawnFromItsSeed) {
    SeededStream once(4);
    SeededStream again(4);
    SeededStream other(5);
    const std::vector<std::vector<double>> design = latinHypercube(20, 3, once);
    EXPECT_EQ(latinHypercube(20, 3, again), design);
    EXPECT_NE(latinHypercube(20, 3, other), design);
}

// The reordering keeps every column's values (the strata) and undoes even columns in one
// order; a matrix too small to reorder is left as it is.
TEST(ImanConover, KeepsEachColumnsValuesAndFreesTheirOrder) {
    std::vector<double> column;
    for (int p = 0; p < 50; ++p)
        column.push_back((p + 0.5) / 50.0);
    const std::vector<std::vector<double>> same(4, column);
    SeededStream stream(1);
    const std::vector<std::vector<double>> freed = reducedRankCorrelation(same, stream);
    for (std::vector<double> values : freed) {
        std::sort(values.begin(), values.end());
        EXPECT_EQ(values, column);
    }
    EXPECT_DOUBLE_EQ(largestRankCorrelation(same), 1.0);
    EXPECT_LT(largestRankCorrelation(freed), 0.05);
    const std::vector<std::vector<double>> small(3, {0.1, 0.5, 0.9, 0.3});
    EXPECT_EQ(reducedRankCorrelation(small, stream), small);
}

}  // namespace
