// ABC-SMC against plain rejection ABC at the same number of simulations: on the correlated
// two-parameter posterior of ToyModels.h, rejection keeps the 1,000 prior draws nearest the
// observation, and its tolerance is then so wide that the ridge blurs; SMC spends the same
// simulations where the posterior is and comes far closer. (bench_calibration measures it at
// several budgets.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tests/support/CalibrationToys.h"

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
    double rejectionTolerance = 0.0;
    const std::vector<Particle> kept = toy::rejectionAbc(
        problem, toy::correlatedObservation, rules.budget, problem.settings.particles,
        rejectionTolerance);
    const Fit r = fitOf(kept, rejectionTolerance);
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
