// ABC-SMC against posteriors known in closed form: its weighted particles' mean and standard
// deviation must fall within a stated tolerance of the exact posterior's.
#include <gsl/gsl_sf_gamma.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "calibration/AbcSmc.h"
#include "calibration/PosteriorSummary.h"
#include "tests/support/CalibrationToys.h"

namespace {

// The mean within this many posterior standard deviations, the standard deviation within this
// share of its own. Over 30 seeds, 1,000 particles (effective sample sizes 570 to 970) gave
// mean errors with a standard deviation of 0.03 to 0.05 posterior standard deviations
// (largest 0.12), and standard deviations 0.98 to 1.0 of the exact on average, spread by
// 0.03 to 0.07 (one in 180 off by 22%, next largest 12%). The final tolerances are small
// enough that their own widening of the posterior is below 1%.
const double meanTolerance = 0.2;
const double sdTolerance = 0.15;

using Simulator = std::function<std::vector<double>(const Candidate&)>;

struct KnownPosterior {
    std::string label;
    Prior prior;
    double observed;
    Simulator simulator;
    double target;  // the final tolerance, in the statistic's units
    bool onCoordinate;  // compare the coordinate (a log-uniform's logarithm), not the value
    toy::Moments exact;
};

void PrintTo(const KnownPosterior& known, std::ostream* os) { *os << known.label; }

// The posterior of a count n uniform on 0 ... 20 from x = n + 1.5 z, observed 3.3.
toy::Moments countPosterior() {
    double total = 0.0, first = 0.0, second = 0.0;
    for (int n = 0; n <= 20; ++n) {
        const double w = toy::phi((3.3 - n) / 1.5);
        total += w;
        first += w * n;
        second += w * n * n;
    }
    const double mean = first / total;
    return {mean, std::sqrt(second / total - mean * mean)};
}

// Beta(a, b) restricted to [low, high], through the regularised incomplete beta function.
toy::Moments truncatedBeta(double a, double b, double low, double high) {
    auto mass = [&](double a2) {
        return gsl_sf_beta_inc(a2, b, high) - gsl_sf_beta_inc(a2, b, low);
    };
    const double mean = a / (a + b) * mass(a + 1) / mass(a);
    const double second = a * (a + 1) / ((a + b) * (a + b + 1)) * mass(a + 2) / mass(a);
    return {mean, std::sqrt(second - mean * mean)};
}

const Simulator normalSimulator = [](const Candidate& c) { return toy::normalObservation(c, 1.0); };

std::vector<KnownPosterior> knownPosteriors() {
    const double betaA = 14.0, betaB = 28.0;  // 13 successes of 40 from a Beta(1, 1) prior
    return {
        {"normal mean, normal prior N(0, 1), x ~ N(mu, 1), observed 2",
         normalPrior("mu", 0.0, 1.0), 2.0, normalSimulator, 0.1, false,
         {1.0, std::sqrt(0.5)}},
        {"normal mean, uniform prior on [0, 10] truncating it, observed 0.5",
         uniformPrior("mu", 0.0, 10.0), 0.5, normalSimulator, 0.1, false,
         toy::truncatedNormal(0.5, 1.0, 0.0, 10.0)},
        {"log-uniform prior on [1, 1000], x ~ N(ln k, 0.5^2), observed 1",
         logUniformPrior("k", 1.0, 1000.0), 1.0,
         [](const Candidate& c) {
             SeededStream stream(c.seed);
             return std::vector<double>{std::log(c.values[0]) + 0.5 * standardNormal(stream)};
         },
         0.05, true, toy::truncatedNormal(1.0, 0.5, 0.0, std::log(1000.0))},
        {"count uniform on 0..20, x ~ N(n, 1.5^2), observed 3.3", integerPrior("n", 0, 20), 3.3,
         [](const Candidate& c) { return toy::normalObservation(c, 1.5); }, 0.15, false,
         countPosterior()},
        {"binomial rate, Beta(1, 1) prior, 13 of 40", uniformPrior("p", 0.0, 1.0), 13.0,
         [](const Candidate& c) { return toy::binomialCount(c, 40); }, 0.0, false,
         truncatedBeta(betaA, betaB, 0.0, 1.0)},
        {"binomial rate, prior uniform on [0.4, 0.9] truncating it, 13 of 40",
         uniformPrior("p", 0.4, 0.9), 13.0,
         [](const Candidate& c) { return toy::binomialCount(c, 40); }, 0.0, false,
         truncatedBeta(betaA, betaB, 0.4, 0.9)},
    };
}

class KnownPosteriorTest : public testing::TestWithParam<KnownPosterior> {};

TEST_P(KnownPosteriorTest, WeightedParticlesMatchTheExactPosterior) {
    const KnownPosterior& known = GetParam();
    CalibrationProblem problem;
    problem.priors = {known.prior};
    problem.observed = {known.observed};
    problem.settings.scale = ScaleKind::none;
    problem.settings.seed = 11;
    StoppingRules rules;
    rules.targetTolerance = known.target;
    rules.budget = 400000;
    const AbcSmc calibration = toy::calibrated(problem, rules, known.simulator);
    const CalibrationState& state = calibration.state();
    EXPECT_LE(state.history.back().tolerance, known.target) << calibration.stopReason();
    const toy::Moments got = toy::particleMoments(state.particles, 0, known.onCoordinate);
    EXPECT_NEAR(got.mean, known.exact.mean, meanTolerance * known.exact.sd);
    EXPECT_NEAR(got.sd / known.exact.sd, 1.0, sdTolerance);
    double total = 0.0;
    for (const Particle& p : state.particles)
        total += p.weight;
    EXPECT_NEAR(total, 1.0, 1e-12);
    std::printf("exact %.4f (sd %.4f), ABC-SMC %.4f (sd %.4f), effective sample size %.0f, "
                "%lld simulations, %d generations\n",
                known.exact.mean, known.exact.sd, got.mean, got.sd,
                state.history.back().effectiveSampleSize, state.simulations, state.generation);
}

INSTANTIATE_TEST_SUITE_P(Toys, KnownPosteriorTest, testing::ValuesIn(knownPosteriors()));

// Two parameters whose posterior is N((1, 2), [[1, 0.9], [0.9, 1]]) under flat priors far
// wider: a kernel that follows the covariance finds the narrow ridge, and the weights keep its
// correlation. Accepting within a disk of radius e adds e^2/4 to each variance (the disk's
// own), so the ABC posterior at the final tolerance e has standard deviations
// sqrt(1 + e^2/4) and correlation 0.9 / (1 + e^2/4). Each kernel.
class CorrelatedPosteriorTest : public testing::TestWithParam<KernelKind> {};

TEST_P(CorrelatedPosteriorTest, MeansSpreadsAndCorrelationMatch) {
    CalibrationProblem problem;
    problem.priors = {uniformPrior("a", -10.0, 10.0), uniformPrior("b", -10.0, 10.0)};
    problem.observed = {1.0, 2.0};
    problem.settings.scale = ScaleKind::none;
    problem.settings.kernel = GetParam();
    problem.settings.seed = 5;
    StoppingRules rules;
    rules.targetTolerance = 0.3;
    rules.budget = 600000;
    const AbcSmc calibration = toy::calibrated(problem, rules, toy::correlatedObservation);
    const std::vector<Particle>& particles = calibration.state().particles;
    const double e = calibration.state().history.back().tolerance;
    EXPECT_LE(e, 0.3) << calibration.stopReason();
    const double widening = 1.0 + e * e / 4.0;
    for (std::size_t a = 0; a < 2; ++a) {
        const toy::Moments got = toy::particleMoments(particles, a);
        EXPECT_NEAR(got.mean, problem.observed[a], meanTolerance);
        EXPECT_NEAR(got.sd / std::sqrt(widening), 1.0, sdTolerance);
    }
    const double correlation = toy::particleCorrelation(particles);
    EXPECT_NEAR(correlation, 0.9 / widening, 0.03);
    std::printf("%s: tolerance %.3f, correlation %.3f (exact %.3f), %lld simulations, "
                "%d generations\n",
                kernelKindName(GetParam()), e, correlation, 0.9 / widening,
                calibration.state().simulations, calibration.state().generation);
}

INSTANTIATE_TEST_SUITE_P(Kernels, CorrelatedPosteriorTest,
                         testing::Values(KernelKind::beaumont, KernelKind::localOptimal),
                         [](const testing::TestParamInfo<KernelKind>& info) {
                             return info.param == KernelKind::beaumont ? "Beaumont" : "Olcm";
                         });

// Two observations of one parameter in units a thousand times apart: x1 ~ N(mu, 1) and
// x2 ~ N(1000 mu, 1000^2), observed 1 and 1400, prior N(0, 3^2). The exact posterior uses
// both: precision 1/9 + 2, mean 2.4 / 2.111, sd 0.688. The distance scaled by each
// generation's median absolute deviations weighs them alike and finds it; the plain Euclidean
// distance at the same budget hears x2 alone (sd 0.949).
TEST(AdaptiveDistanceTest, ScalesLetStatisticsInDifferentUnitsCountAlike) {
    const double exactMean = 2.4 / (1.0 / 9.0 + 2.0);
    const double exactSd = 1.0 / std::sqrt(1.0 / 9.0 + 2.0);
    auto simulator = [](const Candidate& c) {
        SeededStream stream(c.seed);
        const double x1 = c.values[0] + standardNormal(stream);
        return std::vector<double>{x1, 1000.0 * (c.values[0] + standardNormal(stream))};
    };
    StoppingRules rules;
    rules.budget = 60000;
    std::vector<toy::Moments> found;
    for (ScaleKind scale : {ScaleKind::mad, ScaleKind::none}) {
        CalibrationProblem problem;
        problem.priors = {normalPrior("mu", 0.0, 3.0)};
        problem.observed = {1.0, 1400.0};
        problem.settings.scale = scale;
        problem.settings.seed = 3;
        const AbcSmc calibration = toy::calibrated(problem, rules, simulator);
        found.push_back(toy::particleMoments(calibration.state().particles, 0));
        const std::vector<double>& scales = calibration.state().history.back().scales;
        if (scale == ScaleKind::mad) {
            EXPECT_NEAR(scales[1] / scales[0], 1000.0, 100.0);
        }
        std::printf("%s: mean %.3f sd %.3f (exact %.3f sd %.3f), scales %g and %g\n",
                    scaleKindName(scale), found.back().mean, found.back().sd, exactMean, exactSd,
                    scales[0], scales[1]);
    }
    EXPECT_NEAR(found[0].mean, exactMean, meanTolerance * exactSd);
    EXPECT_NEAR(found[0].sd / exactSd, 1.0, sdTolerance);
    EXPECT_GT(found[1].sd / exactSd, 1.0 + 2 * sdTolerance);
}

}  // namespace
