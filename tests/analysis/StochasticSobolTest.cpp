#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/analysis/StochasticFunctions.h"
#include "analysis/Firmness.h"
#include "analysis/MeanIndices.h"
#include "analysis/SeedFactorIndices.h"

namespace {

constexpr std::size_t samples = 1024;

// Each test judges some thirty intervals of one design at once, so at 99%: over twenty
// designs of each kind the 95% intervals missed the analytic values 1 to 3% of the time,
// the 99% ones 0 to 1.4% (docs/reference/sensitivity-methods.md has the table).
BootstrapSettings settings() {
    BootstrapSettings wide;
    wide.level = 0.99;
    return wide;
}

ReplicatedSaltelli runsOf(const KnownStochastic& known, SeedScheme seeds, std::size_t replicates) {
    const SaltelliLayout layout{known.parameters, replicates, seeds};
    ReplicatedSaltelli runs;
    long long leftOut = -1;
    EXPECT_EQ(groupSaltelliRuns(designRuns(known, layout, samples, 11, 1000), layout, runs, leftOut)
                  .text(),
              "");
    EXPECT_EQ(leftOut, 0);
    return runs;
}

// The analytic value within the interval, the interval about its estimate and narrow enough
// to say something (a broken estimator with wide intervals would pass the first); a sum of
// indices has a wider one.
void expectHolds(const Estimate& e, double truth, const std::string& what, double widest = 0.35) {
    SCOPED_TRACE(what);
    EXPECT_LE(e.low, truth);
    EXPECT_GE(e.high, truth);
    EXPECT_LE(e.low, e.value);
    EXPECT_GE(e.high, e.value);
    EXPECT_LT(e.high - e.low, widest);
}

double sum(const std::vector<double>& values) {
    double all = 0.0;
    for (double value : values)
        all += value;
    return all;
}

std::string named(const char* index, std::size_t i) {
    return std::string(index) + " of x" + std::to_string(i + 1);
}

class SeedAsAFactor : public ::testing::TestWithParam<KnownStochastic> {};

// Every index of the seed-as-a-factor table, the seed's and the dummy's rows included, holds
// its analytic value; the first-order indices sum to at most 1 and no ST lies below its S1.
TEST_P(SeedAsAFactor, HoldsTheAnalyticIndices) {
    const KnownStochastic& known = GetParam();
    SeedFactorIndices indices;
    ASSERT_EQ(seedFactorIndices(runsOf(known, SeedScheme::factor, 4), indices, settings()).text(),
              "");
    ASSERT_EQ(indices.parameters.size(), known.parameters);
    for (std::size_t i = 0; i < known.parameters; ++i) {
        const SeedFactorIndex& index = indices.parameters[i];
        expectHolds(index.first, known.first[i], named("S1", i));
        expectHolds(index.total, known.total[i], named("ST", i));
        expectHolds(index.withSeed, known.withSeed[i], named("ST with the seed", i));
        expectHolds(index.withoutSeed, known.total[i] - known.withSeed[i],
                    named("ST without the seed", i));
        EXPECT_GE(index.total.high, index.first.low) << named("ST and S1", i);
    }
    expectHolds(indices.seed.first, known.seedFirst, "the seed's S1");
    expectHolds(indices.seed.total, known.seedTotal, "the seed's ST");
    expectHolds(indices.dummy.first, 0.0, "the dummy's S1");
    expectHolds(indices.dummy.total, known.noiseShare, "the dummy's ST");
    expectHolds(indices.dummy.withSeed, known.noiseShare, "the dummy's ST with the seed");
    expectHolds(indices.dummy.withoutSeed, 0.0, "the dummy's ST without the seed");
    expectHolds(indices.firstSum, sum(known.first) + known.seedFirst, "the sum of S1", 0.8);
    EXPECT_LE(indices.firstSum.low, 1.0);
}

// The fourth input changes nothing the expected output sees (with chaos it redraws the run,
// and its ST is as large as the noise). Judged on ST without the seed against the dummy's,
// it is at the noise floor, and the three inputs that act, x3 through its interaction
// alone, clear it.
TEST_P(SeedAsAFactor, TellsTheInertParameterByTheDummy) {
    const KnownStochastic& known = GetParam();
    SeedFactorIndices indices;
    ASSERT_EQ(seedFactorIndices(runsOf(known, SeedScheme::factor, 4), indices).text(), "");
    const Support support{static_cast<long long>(samples), static_cast<long long>(samples)};
    for (std::size_t i = 0; i < known.parameters; ++i) {
        const SeedFactorIndex& index = indices.parameters[i];
        EXPECT_EQ(doubtsText(sobolDoubts(index.first, index.withoutSeed,
                                         indices.dummy.withoutSeed, support)),
                  i == 3 ? "at_noise_floor" : "")
            << "x" << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Functions, SeedAsAFactor,
                         ::testing::Values(ishigamiWithNoise(3.0),
                                           ishigamiWithScaledNoise(0.0, 6.0),
                                           ishigamiWithChaos(3.0)),
                         [](const ::testing::TestParamInfo<KnownStochastic>& info) {
                             return info.param.label;
                         });

struct MeanCase {
    KnownStochastic known;
    SeedScheme seeds;
    std::string label;
};

void PrintTo(const MeanCase& c, std::ostream* os) {
    *os << c.label;
}

class ExpectedOutcome : public ::testing::TestWithParam<MeanCase> {};

// The indices of E[Y | parameters], the runs' noise removed, hold Ishigami's own indices
// whatever the noise, the dummy's hold 0, and the noise share its analytic value.
TEST_P(ExpectedOutcome, HoldsTheMeansIndicesAndTheNoiseShare) {
    const MeanCase& c = GetParam();
    MeanIndices indices;
    ASSERT_EQ(meanIndices(runsOf(c.known, c.seeds, 4), indices, settings()).text(), "");
    for (std::size_t i = 0; i < c.known.parameters; ++i) {
        expectHolds(indices.parameters[i].first, c.known.meanFirst[i], named("S1", i));
        expectHolds(indices.parameters[i].total, c.known.meanTotal[i], named("ST", i));
    }
    expectHolds(indices.dummy.first, 0.0, "the dummy's S1");
    expectHolds(indices.dummy.total, 0.0, "the dummy's ST");
    expectHolds(indices.firstSum, sum(c.known.meanFirst), "the sum of S1", 0.8);
    expectHolds(indices.noiseShare, c.known.noiseShare, "the noise share");
    EXPECT_EQ(indices.seedDraws, c.seeds == SeedScheme::common ? 4 : static_cast<long long>(samples));
}

INSTANTIATE_TEST_SUITE_P(
    Functions, ExpectedOutcome,
    ::testing::Values(
        MeanCase{ishigamiWithNoise(3.0), SeedScheme::perSample, "NoiseSeedsPerSample"},
        MeanCase{ishigamiWithNoise(3.0), SeedScheme::factor, "NoiseSeedAsFactor"},
        MeanCase{ishigamiWithScaledNoise(0.0, 6.0), SeedScheme::perSample,
                 "ScaledNoiseSeedsPerSample"},
        MeanCase{ishigamiWithScaledNoise(0.0, 6.0), SeedScheme::factor, "ScaledNoiseSeedAsFactor"},
        MeanCase{ishigamiWithChaos(3.0), SeedScheme::perSample, "ChaosSeedsPerSample"},
        MeanCase{ishigamiWithChaos(3.0), SeedScheme::factor, "ChaosSeedAsFactor"},
        MeanCase{ishigamiWithChaos(3.0), SeedScheme::common, "ChaosCommonSeeds"}),
    [](const ::testing::TestParamInfo<MeanCase>& info) { return info.param.label; });

// With common random numbers and noise drawn from the seed alone, run r of A and of every
// ABi carry the same noise: it cancels from the parameters' estimates, which stay precise.
// But every base sample shares the same four seeds, so the noise share and the dummy rest on
// four draws, whatever the samples: the rows say so.
TEST(ExpectedOutcome, WithCommonSeedsRestsTheNoiseOnTheRunsAPoint) {
    const KnownStochastic known = ishigamiWithNoise(3.0);
    MeanIndices indices;
    ASSERT_EQ(meanIndices(runsOf(known, SeedScheme::common, 4), indices, settings()).text(), "");
    for (std::size_t i = 0; i < known.parameters; ++i) {
        expectHolds(indices.parameters[i].first, known.meanFirst[i], named("S1", i));
        expectHolds(indices.parameters[i].total, known.meanTotal[i], named("ST", i));
    }
    EXPECT_EQ(indices.seedDraws, 4);
    // The noise share's interval is as wide as four seeds make it; with seeds of each base
    // sample's own, the same runs a point pin it down.
    EXPECT_GT(indices.noiseShare.high - indices.noiseShare.low, 0.3);
    MeanIndices ownSeeds;
    ASSERT_EQ(meanIndices(runsOf(known, SeedScheme::perSample, 4), ownSeeds, settings()).text(),
              "");
    EXPECT_LT(ownSeeds.noiseShare.high - ownSeeds.noiseShare.low, 0.1);
    const Support support{static_cast<long long>(samples), indices.seedDraws};
    const std::vector<Doubt> doubts = sobolDoubts(
        indices.parameters[0].first, indices.parameters[0].total, indices.dummy.total, support);
    EXPECT_EQ(doubts.front(), Doubt::fewSeeds);
}

// The fault this table mends: with common seeds and chaos, the indices of the points' means
// count the noise left in them under every parameter (the inert x4 gets an ST clearly above
// 0, each ST lies above its value); the expected outcome's put x4 at the noise floor.
TEST(ExpectedOutcome, RemovesTheNoiseThatPointMeansCountUnderEveryParameter) {
    const KnownStochastic known = ishigamiWithChaos(3.0);
    const ReplicatedSaltelli runs = runsOf(known, SeedScheme::common, 4);
    const std::vector<SobolIndex> naive = sobolIndices(pointMeans(runs));
    for (std::size_t i = 1; i < known.parameters; ++i)
        EXPECT_GT(naive[i].total.low, known.meanTotal[i]) << named("ST of the means", i);
    EXPECT_GT(naive[3].total.low, 0.1);
    MeanIndices indices;
    ASSERT_EQ(meanIndices(runs, indices).text(), "");
    const Support support{static_cast<long long>(samples), static_cast<long long>(samples)};
    for (std::size_t i = 0; i < known.parameters; ++i) {
        const SobolIndex& index = indices.parameters[i];
        EXPECT_EQ(doubtsText(sobolDoubts(index.first, index.total, indices.dummy.total, support)),
                  i == 3 ? "at_noise_floor" : "")
            << "x" << i + 1;
    }
}

// The noise share of any design's points over the ranges: here the A and B points.
TEST(NoiseShare, HoldsItsAnalyticValueOverAnyPoints) {
    for (const KnownStochastic& known : {ishigamiWithScaledNoise(0.0, 6.0), ishigamiWithChaos(3.0)}) {
        const ReplicatedSaltelli runs = runsOf(known, SeedScheme::perSample, 4);
        std::vector<std::vector<double>> points = runs.a;
        points.insert(points.end(), runs.b.begin(), runs.b.end());
        expectHolds(noiseShare(points, false, settings()), known.noiseShare, known.label);
    }
}

// Indices that the design cannot give are refused with the reason, not made up.
TEST(StochasticIndices, RefuseADesignThatCannotGiveThem) {
    const KnownStochastic known = ishigamiWithNoise(1.0);
    SeedFactorIndices seedFactor;
    EXPECT_EQ(seedFactorIndices(runsOf(known, SeedScheme::perSample, 2), seedFactor).text(),
              "the seed's indices need a design that varies the seed");
    MeanIndices mean;
    EXPECT_EQ(meanIndices(runsOf(known, SeedScheme::factor, 1), mean).text(),
              "the expected outcome's indices need two or more runs a point");
    EXPECT_TRUE(std::isnan(noiseShare({{1.0}, {2.0}}, false).value));
}

// An output that does not vary has no indices: NaN, not a division by zero taken for one.
TEST(StochasticIndices, GiveNothingForAnOutputWithoutVariance) {
    KnownStochastic flat = ishigamiWithNoise(1.0);
    flat.model = [](const std::vector<double>&, std::uint64_t) { return 2.0; };
    SeedFactorIndices seedFactor;
    ASSERT_EQ(seedFactorIndices(runsOf(flat, SeedScheme::factor, 2), seedFactor).text(), "");
    EXPECT_TRUE(std::isnan(seedFactor.parameters[0].first.value));
    EXPECT_TRUE(std::isnan(seedFactor.seed.total.high));
    MeanIndices mean;
    ASSERT_EQ(meanIndices(runsOf(flat, SeedScheme::common, 2), mean).text(), "");
    EXPECT_TRUE(std::isnan(mean.parameters[0].total.value));
    EXPECT_TRUE(std::isnan(mean.noiseShare.value));
}

}  // namespace
