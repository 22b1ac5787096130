#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/Correlation.h"
#include "analysis/MorrisIndices.h"
#include "analysis/Sampling.h"
#include "analysis/SobolIndices.h"

namespace {

using Model = std::function<double(const std::vector<double>& unit)>;

// Saltelli's samples of the model from the Sobol sequence, as a design takes them.
SaltelliOutputs saltelliOutputs(const Model& model, std::size_t k, long long samples) {
    SaltelliOutputs f;
    f.ab.resize(k);
    for (const std::vector<double>& x : sobolSequence(static_cast<int>(2 * k), samples)) {
        const std::vector<double> a(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(k));
        const std::vector<double> b(x.begin() + static_cast<std::ptrdiff_t>(k), x.end());
        f.a.push_back(model(a));
        f.b.push_back(model(b));
        for (std::size_t i = 0; i < k; ++i) {
            std::vector<double> ab = a;
            ab[i] = b[i];
            f.ab[i].push_back(model(ab));
        }
    }
    return f;
}

// Ishigami's function with a = 7, b = 0.1, each input uniform on [-pi, pi].
double ishigami(const std::vector<double>& unit) {
    const double pi = std::acos(-1.0);
    const double x1 = -pi + 2 * pi * unit[0];
    const double x2 = -pi + 2 * pi * unit[1];
    const double x3 = -pi + 2 * pi * unit[2];
    return std::sin(x1) + 7.0 * std::sin(x2) * std::sin(x2) + 0.1 * std::pow(x3, 4) * std::sin(x1);
}

// Sobol's G function: the product of (|4x - 2| + a) / (1 + a); the smaller a, the more the
// input matters.
const std::vector<double> gWeights = {0.0, 1.0, 4.5, 9.0, 99.0, 99.0};

double gFunction(const std::vector<double>& unit) {
    double product = 1.0;
    for (std::size_t i = 0; i < gWeights.size(); ++i)
        product *= (std::fabs(4.0 * unit[i] - 2.0) + gWeights[i]) / (1.0 + gWeights[i]);
    return product;
}

// The G function's indices in closed form: V_i = 1 / (3 (1 + a_i)^2).
std::vector<double> gIndices(bool total) {
    std::vector<double> part;
    double whole = 1.0;
    for (double a : gWeights) {
        part.push_back(1.0 / (3.0 * (1.0 + a) * (1.0 + a)));
        whole *= 1.0 + part.back();
    }
    const double variance = whole - 1.0;
    std::vector<double> indices;
    for (double v : part)
        indices.push_back(total ? v * whole / (1.0 + v) / variance : v / variance);
    return indices;
}

struct KnownIndices {
    std::string label;
    Model model;
    std::size_t inputs;
    std::vector<double> first;
    std::vector<double> total;
};

void PrintTo(const KnownIndices& known, std::ostream* os) {
    *os << known.label;
}

class SobolEstimates : public ::testing::TestWithParam<KnownIndices> {};

// Every analytic index lies within its 95% bootstrap interval, and the intervals are narrow
// enough to say something (a broken estimator with wide intervals would pass the first).
TEST_P(SobolEstimates, HoldTheAnalyticIndicesWithinTheirIntervals) {
    const KnownIndices& known = GetParam();
    const std::vector<SobolIndex> indices =
        sobolIndices(saltelliOutputs(known.model, known.inputs, 4096));
    ASSERT_EQ(indices.size(), known.inputs);
    for (std::size_t i = 0; i < known.inputs; ++i) {
        for (const auto& [estimate, truth, name] :
             {std::tuple<Estimate, double, const char*>{indices[i].first, known.first[i], "S1"},
              {indices[i].total, known.total[i], "ST"}}) {
            SCOPED_TRACE(std::string(name) + " of input " + std::to_string(i + 1));
            EXPECT_LE(estimate.low, truth);
            EXPECT_GE(estimate.high, truth);
            EXPECT_LE(estimate.low, estimate.value);
            EXPECT_GE(estimate.high, estimate.value);
            EXPECT_LT(estimate.high - estimate.low, 0.15);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Functions, SobolEstimates,
    ::testing::Values(
        KnownIndices{"Ishigami", ishigami, 3, {0.3139, 0.4424, 0.0}, {0.5576, 0.4424, 0.2437}},
        KnownIndices{"GFunction", gFunction, gWeights.size(), gIndices(false), gIndices(true)}),
    [](const ::testing::TestParamInfo<KnownIndices>& info) { return info.param.label; });

// An output that does not vary has no indices: NaN, not a division by zero taken for one.
TEST(SobolEstimates, GiveNothingForAnOutputWithoutVariance) {
    const std::vector<SobolIndex> indices =
        sobolIndices(saltelliOutputs([](const std::vector<double>&) { return 3.0; }, 2, 64));
    for (const SobolIndex& index : indices) {
        EXPECT_TRUE(std::isnan(index.first.value));
        EXPECT_TRUE(std::isnan(index.total.high));
    }
}

// The same data and settings give the same intervals to the last bit; another seed others.
TEST(SobolEstimates, BootstrapIsSeeded) {
    const SaltelliOutputs f = saltelliOutputs(ishigami, 3, 256);
    const std::vector<SobolIndex> once = sobolIndices(f);
    const std::vector<SobolIndex> again = sobolIndices(f);
    BootstrapSettings other;
    other.seed = 7;
    const std::vector<SobolIndex> reseeded = sobolIndices(f, other);
    EXPECT_EQ(once[0].first.low, again[0].first.low);
    EXPECT_EQ(once[2].total.high, again[2].total.high);
    EXPECT_NE(once[0].first.low, reseeded[0].first.low);
    EXPECT_EQ(once[0].first.value, reseeded[0].first.value);
}

struct MorrisCase {
    std::string label;
    std::vector<std::vector<double>> effects;
    std::vector<double> muStar, mu, sigma;  // NaN: none to be had
};

void PrintTo(const MorrisCase& c, std::ostream* os) {
    *os << c.label;
}

class MorrisMeasures : public ::testing::TestWithParam<MorrisCase> {};

// mu* is the mean absolute effect (effects of both signs do not cancel), mu the mean, sigma
// the standard deviation over n - 1; missing effects are left out, not taken as zero.
TEST_P(MorrisMeasures, FollowTheirDefinitions) {
    const MorrisCase& c = GetParam();
    const std::vector<MorrisIndex> indices = morrisIndices(c.effects);
    for (std::size_t i = 0; i < c.effects.size(); ++i) {
        SCOPED_TRACE("parameter " + std::to_string(i));
        for (const auto& [got, want] : {std::pair<Estimate, double>{indices[i].muStar, c.muStar[i]},
                                        {indices[i].mu, c.mu[i]},
                                        {indices[i].sigma, c.sigma[i]}}) {
            if (std::isnan(want)) {
                EXPECT_TRUE(std::isnan(got.value));
                continue;
            }
            EXPECT_NEAR(got.value, want, 1e-12);
            EXPECT_LE(got.low, got.value + 1e-12);
            EXPECT_GE(got.high, got.value - 1e-12);
        }
    }
}

const double none = std::nan("");

INSTANTIATE_TEST_SUITE_P(
    Cases, MorrisMeasures,
    ::testing::Values(
        MorrisCase{"LinearEffectsAreConstant",
                   {{2, 2, 2, 2}, {-0.5, -0.5, -0.5, -0.5}},
                   {2, 0.5},
                   {2, -0.5},
                   {0, 0}},
        MorrisCase{"SignsDoNotCancelInMuStar", {{1, -1, 3, -3}}, {2}, {0}, {std::sqrt(20.0 / 3)}},
        MorrisCase{"MissingEffectsAreLeftOut",
                   {{4, none, 2, none}, {none, none, none, none}},
                   {3, none},
                   {3, none},
                   {std::sqrt(2.0), none}}),
    [](const ::testing::TestParamInfo<MorrisCase>& info) { return info.param.label; });

// A perfectly linear output correlates fully; a parameter it ignores barely.
TEST(Correlations, FindTheParameterThatMovesTheOutput) {
    std::vector<std::vector<double>> x(2);
    std::vector<double> y;
    const std::vector<std::vector<double>> points = sobolSequence(2, 200);
    for (const std::vector<double>& p : points) {
        x[0].push_back(p[0]);
        x[1].push_back(p[1]);
        y.push_back(3.0 * p[0] - 1.0);
    }
    const std::vector<Estimate> r = correlations(x, y);
    EXPECT_NEAR(r[0].value, 1.0, 1e-12);
    EXPECT_LT(std::fabs(r[1].value), 0.2);
    EXPECT_LE(r[1].low, 0.0);
    EXPECT_GE(r[1].high, 0.0);
}

}  // namespace
