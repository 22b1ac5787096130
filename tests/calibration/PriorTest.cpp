// The priors: draws against each kind's mean and spread, densities that integrate to 1 over
// the coordinate and vanish outside it, counts and logarithms mapped to values, refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "calibration/Prior.h"

namespace {

struct KnownPrior {
    Prior prior;
    double mean;  // of the values
    double sd;
    double densityFrom;  // where the density is integrated, wider than the support
    double densityTo;
};

void PrintTo(const KnownPrior& known, std::ostream* os) {
    *os << priorKindName(known.prior.kind) << " " << known.prior.low << " " << known.prior.high;
}

std::vector<KnownPrior> knownPriors() {
    const double l = std::log(1000.0);  // log-uniform on [1, 1000]: E X = 999 / l
    const double logMean = 999.0 / l;
    const double logSecond = (1000.0 * 1000.0 - 1.0) / (2.0 * l);
    return {
        {uniformPrior("u", 2.0, 5.0), 3.5, 3.0 / std::sqrt(12.0), 1.0, 6.0},
        {logUniformPrior("g", 1.0, 1000.0), logMean, std::sqrt(logSecond - logMean * logMean),
         -1.0, 8.0},
        // Five counts alike: variance (5^2 - 1) / 12.
        {integerPrior("n", 0, 4), 2.0, std::sqrt(2.0), -1.0, 5.0},
        {normalPrior("m", 3.0, 2.0), 3.0, 2.0, -17.0, 23.0},
    };
}

class PriorKindTest : public testing::TestWithParam<KnownPrior> {};

TEST_P(PriorKindTest, DrawsHaveTheKindsMeanAndSpreadWithinItsRange) {
    const KnownPrior& known = GetParam();
    SeededStream stream(17);
    const int draws = 200000;
    double sum = 0.0, squares = 0.0;
    std::vector<int> counts(5, 0);
    for (int i = 0; i < draws; ++i) {
        const double c = drawCoordinate(known.prior, stream);
        ASSERT_TRUE(inSupport(known.prior, c)) << c;
        const double v = valueOf(known.prior, c);
        if (known.prior.kind != PriorKind::normal) {
            ASSERT_GE(v, known.prior.low);
            ASSERT_LE(v, known.prior.high);
        }
        if (known.prior.kind == PriorKind::integer) {
            ASSERT_EQ(v, std::floor(v));
            ++counts[static_cast<std::size_t>(v)];
        }
        sum += v;
        squares += v * v;
    }
    const double mean = sum / draws;
    const double sd = std::sqrt(squares / draws - mean * mean);
    // Within four standard errors (the log-uniform's skew widens its sd's error: 5%).
    EXPECT_NEAR(mean, known.mean, 4.0 * known.sd / std::sqrt(draws));
    EXPECT_NEAR(sd / known.sd, 1.0, 0.05);
    if (known.prior.kind == PriorKind::integer) {
        for (int n : counts)  // each count a fifth, within four standard errors
            EXPECT_NEAR(n / static_cast<double>(draws), 0.2, 4.0 * std::sqrt(0.16 / draws));
    }
}

TEST_P(PriorKindTest, DensityIntegratesToOneOverTheCoordinateAndVanishesOutside) {
    const KnownPrior& known = GetParam();
    const int steps = 400000;
    const double h = (known.densityTo - known.densityFrom) / steps;
    double integral = 0.0;
    for (int i = 0; i < steps; ++i) {
        const double c = known.densityFrom + (i + 0.5) * h;
        const double log = logPriorDensity(known.prior, c);
        EXPECT_EQ(inSupport(known.prior, c), log > -std::numeric_limits<double>::infinity());
        integral += std::exp(log) * h;
    }
    EXPECT_NEAR(integral, 1.0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PriorKindTest, testing::ValuesIn(knownPriors()));

TEST(PriorValueTest, CoordinatesRoundToCountsAndExponentiateWithinTheRange) {
    const Prior count = integerPrior("n", 0, 4);
    const Prior scale = logUniformPrior("g", 1.0, 1000.0);
    struct Case {
        const Prior& prior;
        double coordinate;
        double value;
    };
    const std::vector<Case> cases = {
        {count, -0.5, 0.0}, {count, 0.49, 0.0}, {count, 0.5, 1.0},   {count, 2.2, 2.0},
        {count, 3.5, 4.0},  {count, 4.5, 4.0},  {scale, 0.0, 1.0},   {scale, std::log(10.0), 10.0},
        {scale, std::log(1000.0), 1000.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(valueOf(c.prior, c.coordinate), c.value, 1e-12 * c.value)
            << priorKindName(c.prior.kind) << " at " << c.coordinate;
    EXPECT_FALSE(inSupport(count, 4.5000001));
    EXPECT_FALSE(inSupport(count, -0.5000001));
    EXPECT_FALSE(inSupport(scale, -1e-9));
    const ParameterVector values = valuesOf({count, scale}, {2.6, std::log(1000.0)});
    EXPECT_EQ(values[0], 3.0);
    EXPECT_NEAR(values[1], 1000.0, 1e-9);
}

TEST(PriorCheckTest, RefusesWhatCannotBeAPrior) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Prior> refused = {
        uniformPrior("", 0.0, 1.0),           uniformPrior("two words", 0.0, 1.0),
        uniformPrior("a,b", 0.0, 1.0),        uniformPrior("u", 1.0, 1.0),
        uniformPrior("u", 2.0, 1.0),          uniformPrior("u", nan, 1.0),
        uniformPrior("u", 0.0, std::numeric_limits<double>::infinity()),
        logUniformPrior("g", 0.0, 10.0),      logUniformPrior("g", -1.0, 10.0),
        {"n", PriorKind::integer, 0.5, 4.0},  integerPrior("n", 3, 3),
        normalPrior("m", 0.0, 0.0),           normalPrior("m", 0.0, -1.0),
    };
    for (const Prior& prior : refused) {
        const Problem reason = checkPrior(prior);
        EXPECT_TRUE(reason) << priorKindName(prior.kind) << " " << prior.name;
        EXPECT_EQ(reason.text().find('\n'), std::string::npos);
    }
    for (const Prior& prior : {uniformPrior("human.speed", 30.0, 60.0),
                               logUniformPrior("g", 1e-3, 1e3), integerPrior("humans", 0, 100),
                               normalPrior("m", -1.0, 0.5)})
        EXPECT_EQ(checkPrior(prior).text(), "");
}

TEST(PriorCheckTest, KindNamesReadBack) {
    for (PriorKind kind : {PriorKind::uniform, PriorKind::logUniform, PriorKind::integer,
                           PriorKind::normal}) {
        PriorKind read = PriorKind::uniform;
        EXPECT_TRUE(readPriorKind(priorKindName(kind), read));
        EXPECT_EQ(read, kind);
    }
    PriorKind read;
    EXPECT_FALSE(readPriorKind("beta", read));
}

}  // namespace
