#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/Correlation.h"
#include "analysis/LatinHypercube.h"

namespace {

struct CorrelationCase {
    std::string label;
    std::function<double(double)> shape;  // of x1 + x2
};

void PrintTo(const CorrelationCase& c, std::ostream* os) {
    *os << c.label;
}

class RankCorrelations : public ::testing::TestWithParam<CorrelationCase> {};

std::vector<std::vector<double>> hypercube(std::size_t points, std::size_t columns,
                                           std::uint64_t seed) {
    SeededStream stream(seed);
    return latinHypercube(points, columns, stream);
}

// y = g(x1 + x2), x1, x2, x3 uniform and independent, g increasing. Whatever g, the ranks are
// those of the sum, whose distribution function is F(s) = s^2/2 below 1 and 1 - (2 - s)^2/2
// above: Spearman's rho of x1 with y is 12 E[x1 F(x1 + x2)] - 3 = 7/10; the ranks of the
// parameters are uncorrelated, so PRCC = 0.7 / sqrt(1 - 0.7^2) = 0.98020; the inert x3 gets
// 0 from both. Six intervals are judged at once, so at 99% (at 95%, 28 of 30 designs put the
// analytic PRCC inside; its estimates' mean over them is 0.97994, their spread 0.0021).
TEST_P(RankCorrelations, HoldTheirAnalyticValues) {
    const std::vector<std::vector<double>> x = hypercube(2000, 3, 5);
    std::vector<double> y;
    for (std::size_t p = 0; p < 2000; ++p)
        y.push_back(GetParam().shape(x[0][p] + x[1][p]));
    BootstrapSettings settings;
    settings.level = 0.99;
    const CorrelationTable table = correlationTable(x, y, settings);
    const double prcc = 0.7 / std::sqrt(0.51);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("x" + std::to_string(i + 1));
        for (const auto& [e, truth] : {std::pair<Estimate, double>{table.spearman[i], i < 2 ? 0.7 : 0.0},
                                       {table.partialRank[i], i < 2 ? prcc : 0.0}}) {
            EXPECT_LE(e.low, truth);
            EXPECT_GE(e.high, truth);
            EXPECT_LT(e.high - e.low, 0.15);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RankCorrelations,
                         ::testing::Values(CorrelationCase{"Sum", [](double s) { return s; }},
                                           CorrelationCase{"ExpOfSum",
                                                           [](double s) { return std::exp(4 * s); }}),
                         [](const ::testing::TestParamInfo<CorrelationCase>& info) {
                             return info.param.label;
                         });

// Ranks do not see an increasing reshaping: rho and PRCC are the same to the bit, while
// Pearson's r, the linear association, drops.
TEST(RankCorrelations, IgnoreAnIncreasingReshapingOfTheOutput) {
    const std::vector<std::vector<double>> x = hypercube(300, 2, 8);
    std::vector<double> y;
    std::vector<double> reshaped;
    for (std::size_t p = 0; p < 300; ++p) {
        y.push_back(x[0][p] + 0.3 * x[1][p]);
        reshaped.push_back(std::exp(6 * y.back()));
    }
    const CorrelationTable plain = correlationTable(x, y);
    const CorrelationTable bent = correlationTable(x, reshaped);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(plain.spearman[i].value, bent.spearman[i].value);
        EXPECT_EQ(plain.partialRank[i].low, bent.partialRank[i].low);
    }
    EXPECT_LT(bent.pearson[0].value, plain.pearson[0].value - 0.1);
}

// A parameter that merely follows another in the design (x2 = 0.8 x1 + 0.2 u, u of its own)
// correlates with the output through it; PRCC, the others held, finds nothing of its own.
// The output moves with x1 and a little with a part v that no parameter holds.
TEST(RankCorrelations, PartialOnesSeeThroughACorrelatedParameter) {
    const std::vector<std::vector<double>> drawn = hypercube(1000, 4, 2);
    std::vector<std::vector<double>> x = {drawn[0], {}, drawn[1]};
    std::vector<double> y;
    for (std::size_t p = 0; p < 1000; ++p) {
        x[1].push_back(0.8 * drawn[0][p] + 0.2 * drawn[2][p]);
        y.push_back(drawn[0][p] + 0.05 * drawn[3][p]);
    }
    const CorrelationTable table = correlationTable(x, y);
    EXPECT_GT(table.spearman[1].low, 0.8);
    EXPECT_LE(table.partialRank[1].low, 0.0);
    EXPECT_GE(table.partialRank[1].high, 0.0);
    EXPECT_GT(table.partialRank[0].low, 0.9);
}

// Without variance a coefficient is undefined, not 0.
TEST(RankCorrelations, GiveNothingForAConstantColumn) {
    std::vector<std::vector<double>> x = hypercube(50, 2, 1);
    x[1].assign(50, 0.5);
    const CorrelationTable table = correlationTable(x, x[0]);
    EXPECT_TRUE(std::isnan(table.spearman[1].value));
    EXPECT_TRUE(std::isnan(table.partialRank[0].value));
    EXPECT_NEAR(table.spearman[0].value, 1.0, 1e-12);
}

TEST(Midranks, ShareTheMeanRankAmongTies) {
    EXPECT_EQ(midranks({3, 1, 3, 2}), (std::vector<double>{3.5, 1, 3.5, 2}));
    EXPECT_EQ(midranks({5, 5, 5}), (std::vector<double>{2, 2, 2}));
    EXPECT_EQ(midranks({0.2, -1, 7}), (std::vector<double>{2, 1, 3}));
}

}  // namespace
