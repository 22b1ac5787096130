// ABC-SMC against plain rejection ABC (Pritchard et al. 1999) at the same number of
// simulations: on the correlated two-parameter posterior of ToyModels.h, rejection keeps the
// 1,000 prior draws nearest the observation, and its tolerance is then so wide that the ridge
// blurs; SMC spends the same simulations where the posterior is and comes far closer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

#include "calibration/Distance.h"
#include "tests/calibration/ToyModels.h"

namespace {

struct Fit {
    double sdError = 0.0;           // the larger of |sd / 1 - 1| over the two parameters
    double correlationError = 0.0;  // |correlation - 0.9|
    double tolerance = 0.0;
};

Fit fitOf(const std::vector<Particle>& particles, double tolerance) {
    Fit fit;
    for (std::size_t a = 0; a < 2; ++a)
        fit.sdError = std::max(fit.sdError, std::fabs(toy::particleMoments(particles, a).sd - 1.0));
    fit.correlationError = std::fabs(toy::particleCorrelation(particles) - 0.9);
    fit.tolerance = tolerance;
    return fit;
}

// The `keep` of `budget` prior draws whose simulations fall nearest the observation, equally
// weighted.
Fit rejection(const CalibrationProblem& problem, long long budget, long long keep) {
    SeededStream stream(problem.settings.seed);
    std::vector<Particle> drawn;
    std::vector<double> distances;
    const std::vector<double> unitScales(problem.observed.size(), 1.0);
    for (long long i = 0; i < budget; ++i) {
        Candidate c;
        for (const Prior& prior : problem.priors)
            c.values.push_back(drawCoordinate(prior, stream));
        c.seed = static_cast<std::uint32_t>(1000000 + i);
        Particle particle;
        particle.values = c.values;
        drawn.push_back(particle);
        distances.push_back(
            scaledDistance(toy::correlatedObservation(c), problem.observed, unitScales));
    }
    std::vector<std::size_t> order(drawn.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::partial_sort(order.begin(), order.begin() + keep, order.end(),
                      [&](std::size_t a, std::size_t b) { return distances[a] < distances[b]; });
    std::vector<Particle> kept;
    for (long long i = 0; i < keep; ++i) {
        kept.push_back(drawn[order[static_cast<std::size_t>(i)]]);
        kept.back().weight = 1.0 / static_cast<double>(keep);
    }
    return fitOf(kept, distances[order[static_cast<std::size_t>(keep - 1)]]);
}

TEST(RejectionComparisonTest, SmcComesCloserToTheExactPosteriorAtTheSameBudget) {
    CalibrationProblem problem;
    problem.priors = {uniformPrior("a", -10.0, 10.0), uniformPrior("b", -10.0, 10.0)};
    problem.observed = {1.0, 2.0};
    problem.settings.scale = ScaleKind::none;
    problem.settings.seed = 8;
    StoppingRules rules;
    rules.budget = 50000;
    const AbcSmc smc = toy::calibrated(problem, rules, toy::correlatedObservation);
    // Every simulation counts, those of the generation the budget cut short too.
    const long long spent = smc.state().simulations + (smc.abandoned() ? smc.abandoned()->simulations : 0);
    EXPECT_EQ(spent, rules.budget);
    const Fit s = fitOf(smc.state().particles, smc.state().history.back().tolerance);
    const Fit r = rejection(problem, rules.budget, problem.settings.particles);
    std::printf("%lld simulations, 1000 particles: tolerance %.3f (SMC) and %.3f (rejection); "
                "largest sd error %.3f and %.3f; correlation error %.3f and %.3f\n",
                rules.budget, s.tolerance, r.tolerance, s.sdError, r.sdError, s.correlationError,
                r.correlationError);
    EXPECT_LT(s.tolerance, r.tolerance / 2.0);
    EXPECT_LT(s.sdError, r.sdError / 2.0);
    EXPECT_LT(s.correlationError, r.correlationError / 2.0);
    // What remains is the widening by SMC's own tolerance e: its posterior is the ABC
    // posterior at e (ToyModels.h), correlation 0.9 / (1 + e^2/4).
    const double widening = 1.0 + s.tolerance * s.tolerance / 4.0;
    EXPECT_NEAR(toy::particleCorrelation(smc.state().particles), 0.9 / widening, 0.03);
}

}  // namespace
