// The perturbation kernel against the definitions, with GSL's bivariate normal density as an
// independent reference, and the importance weights computed with it.
#include <gsl/gsl_randist.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "calibration/Kernel.h"
#include "calibration/WeightedSample.h"

namespace {

using Points = std::vector<std::vector<double>>;

// The density of N(centre, covariance) at a point, by GSL.
double gslDensity(const std::vector<double>& point, const std::vector<double>& centre,
                  const std::vector<double>& covariance) {
    const double sx = std::sqrt(covariance[0]);
    const double sy = std::sqrt(covariance[3]);
    return gsl_ran_bivariate_gaussian_pdf(point[0] - centre[0], point[1] - centre[1], sx, sy,
                                          covariance[1] / (sx * sy));
}

// Weights 2:1:1 whose weighted covariance is [[0.75, -0.5], [-0.5, 3]] (WeightedSampleTest).
const Points three = {{0, 0}, {2, 0}, {0, 4}};
const std::vector<double> threeWeights = {2, 1, 1};
const std::vector<double> farAway = {0, 0, 0};

void expectMatrix(const std::vector<double>& got, const std::vector<double>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-12) << i;
}

TEST(KernelTest, BeaumontsCovarianceIsTwiceTheWeightedCovariance) {
    Kernel kernel;
    ASSERT_EQ(kernel.fit(KernelKind::beaumont, three, threeWeights, farAway, 1.0).text(), "");
    for (std::size_t j = 0; j < three.size(); ++j)
        expectMatrix(kernel.covariance(j), {1.5, -1.0, -1.0, 6.0});
}

TEST(KernelTest, LocalCovarianceSumsOverTheParticlesWithinTheTolerance) {
    // Weights 0.4, 0.2, 0.2, 0.2; the last is beyond the tolerance, so the others weigh
    // 0.5, 0.25, 0.25. About (3, 3): 0.5 (3,3)(3,3)^T + 0.25 (1,3)(1,3)^T + 0.25 (3,-1)(3,-1)^T.
    const Points four = {{0, 0}, {2, 0}, {0, 4}, {3, 3}};
    Kernel kernel;
    ASSERT_EQ(
        kernel.fit(KernelKind::localOptimal, four, {0.4, 0.2, 0.2, 0.2}, {0.1, 0.2, 0.3, 0.9}, 0.5)
            .text(),
        "");
    expectMatrix(kernel.covariance(0), {1.0, 0.0, 0.0, 4.0});
    expectMatrix(kernel.covariance(3), {7.0, 4.5, 4.5, 7.0});
}

TEST(KernelTest, MixtureDensityIsTheWeightedSumOfNormalDensities) {
    const Points four = {{0, 0}, {2, 0}, {0, 4}, {3, 3}};
    const std::vector<double> weights = {0.4, 0.2, 0.2, 0.2};
    for (KernelKind kind : {KernelKind::beaumont, KernelKind::localOptimal}) {
        Kernel kernel;
        ASSERT_EQ(kernel.fit(kind, four, weights, {0.1, 0.2, 0.3, 0.9}, 0.5).text(), "");
        for (const std::vector<double>& point :
             Points{{0, 0}, {1, 1}, {-2, 5}, {3.5, -1}, {10, 10}}) {
            double expected = 0.0;
            for (std::size_t j = 0; j < four.size(); ++j)
                expected += weights[j] * gslDensity(point, four[j], kernel.covariance(j));
            EXPECT_NEAR(std::exp(kernel.logDensity(point)) / expected, 1.0, 1e-12)
                << kernelKindName(kind) << " at " << point[0] << ", " << point[1];
        }
    }
}

TEST(KernelTest, StepsHaveTheComponentsCovariance) {
    Kernel kernel;
    ASSERT_EQ(kernel.fit(KernelKind::beaumont, three, threeWeights, farAway, 1.0).text(), "");
    SeededStream stream(4);
    Points steps;
    for (int i = 0; i < 200000; ++i)
        steps.push_back(kernel.perturb(1, stream));
    const std::vector<double> equal(steps.size(), 1.0);
    const std::vector<double> c = weightedCovariance(steps, equal);
    // Within 3% (four standard errors of a variance from 200,000 draws: 4 sqrt(2/200000)).
    EXPECT_NEAR(c[0] / 1.5, 1.0, 0.013);
    EXPECT_NEAR(c[3] / 6.0, 1.0, 0.013);
    EXPECT_NEAR(c[1] / std::sqrt(c[0] * c[3]), -1.0 / 3.0, 0.01);
    std::vector<double> xs, ys;
    for (const std::vector<double>& s : steps) {
        xs.push_back(s[0]);
        ys.push_back(s[1]);
    }
    EXPECT_NEAR(weightedMean(xs, equal), 2.0, 4.0 * std::sqrt(1.5 / 200000));
    EXPECT_NEAR(weightedMean(ys, equal), 0.0, 4.0 * std::sqrt(6.0 / 200000));
}

TEST(KernelTest, ParticlesArePickedByTheirShareOfTheWeights) {
    Kernel kernel;
    ASSERT_EQ(kernel
                  .fit(KernelKind::beaumont, {{0, 0}, {1, 2}, {3, 1}, {2, 5}}, {4, 2, 2, 2},
                       {0, 0, 0, 0}, 1.0)
                  .text(),
              "");
    EXPECT_EQ(kernel.pickParticle(0.0), 0u);
    EXPECT_EQ(kernel.pickParticle(0.39), 0u);
    EXPECT_EQ(kernel.pickParticle(0.41), 1u);
    EXPECT_EQ(kernel.pickParticle(0.79), 2u);
    EXPECT_EQ(kernel.pickParticle(0.999999), 3u);
}

TEST(KernelTest, CollapsedParticlesAreRefusedWithTheReason) {
    Kernel kernel;
    const Problem onALine =
        kernel.fit(KernelKind::beaumont, {{0, 0}, {1, 1}, {2, 2}}, {1, 1, 1}, farAway, 1.0);
    EXPECT_NE(onALine.text().find("not positive definite"), std::string::npos) << onALine.text();
    // Two particles within the tolerance cannot span two dimensions about the first.
    EXPECT_NE(
        kernel.fit(KernelKind::localOptimal, three, threeWeights, {0.1, 0.2, 0.9}, 0.5).text(), "");
}

// w_i proportional to prior(theta_i) / sum_j w_j K(theta_i | theta_j), normalised: the weights
// that correct for proposing from the kernel rather than the prior.
TEST(ImportanceWeightTest, PriorDensityOverTheKernelsMixtureDensity) {
    const std::vector<Prior> priors = {normalPrior("a", 0.0, 2.0), uniformPrior("b", -5.0, 5.0)};
    Kernel kernel;
    ASSERT_EQ(kernel.fit(KernelKind::beaumont, three, threeWeights, farAway, 1.0).text(), "");
    const Points particles = {{0.5, 0.5}, {1.0, 3.0}, {-1.0, 1.0}, {2.5, -0.5}};
    const std::vector<double> weights = importanceWeights(priors, kernel, particles);
    std::vector<double> expected;
    double sum = 0.0;
    for (const std::vector<double>& p : particles) {
        double mixture = 0.0;
        for (std::size_t j = 0; j < three.size(); ++j)
            mixture += threeWeights[j] / 4.0 * gslDensity(p, three[j], {1.5, -1.0, -1.0, 6.0});
        expected.push_back(gsl_ran_gaussian_pdf(p[0], 2.0) * 0.1 / mixture);
        sum += expected.back();
    }
    double total = 0.0;
    for (std::size_t i = 0; i < particles.size(); ++i) {
        EXPECT_NEAR(weights[i] / (expected[i] / sum), 1.0, 1e-12) << i;
        total += weights[i];
    }
    EXPECT_NEAR(total, 1.0, 1e-15);
}

TEST(KernelTest, KindNamesReadBack) {
    for (KernelKind kind : {KernelKind::beaumont, KernelKind::localOptimal}) {
        KernelKind read = KernelKind::beaumont;
        EXPECT_TRUE(readKernelKind(kernelKindName(kind), read));
        EXPECT_EQ(read, kind);
    }
    KernelKind read;
    EXPECT_FALSE(readKernelKind("olcm", read));
}

}  // namespace
