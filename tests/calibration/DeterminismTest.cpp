// A calibration is a pure function of its seed, its settings and the simulator's answers:
// the same bytes whatever the batch size, the number of simulations under way and the order
// in which they finish, and after a kill at any answer and a resume from what was saved.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/calibration/Farm.h"

namespace {

// Three kinds of prior and three statistics in other units, scaled anew each generation.
CalibrationProblem mixedProblem(KernelKind kernel) {
    CalibrationProblem problem;
    problem.priors = {logUniformPrior("rate", 0.1, 100.0), integerPrior("count", 0, 12),
                      uniformPrior("share", 0.0, 1.0)};
    problem.observed = {1.0, 4.0, 0.3};
    problem.settings.particles = 150;
    problem.settings.kernel = kernel;
    problem.settings.seed = 2024;
    return problem;
}

std::vector<double> mixedSimulator(const Candidate& c) {
    SeededStream stream(c.seed);
    return {std::log(c.values[0]) + 0.3 * standardNormal(stream),
            c.values[1] + standardNormal(stream), c.values[2] + 0.1 * standardNormal(stream)};
}

StoppingRules fiveGenerations() {
    StoppingRules rules;
    rules.maxGenerations = 5;
    return rules;
}

// The reference: one simulation at a time, in proposal order.
toy::Farm reference(KernelKind kernel) {
    AbcSmc calibration(mixedProblem(kernel), fiveGenerations());
    toy::Farm farm;
    EXPECT_EQ(farm.run(calibration, mixedSimulator), "");
    EXPECT_EQ(calibration.generation(), 5) << calibration.stopReason();
    return farm;
}

class DeterminismTest : public testing::TestWithParam<KernelKind> {};

TEST_P(DeterminismTest, AnyBatchSizeAndAnyOrderOfAnswersGiveTheSameBytes) {
    const toy::Farm serial = reference(GetParam());
    struct Way {
        std::size_t pool;
        std::uint64_t orderSeed;
    };
    for (const Way& way : {Way{2, 1}, Way{7, 2}, Way{64, 3}, Way{1000, 4}}) {
        AbcSmc calibration(mixedProblem(GetParam()), fiveGenerations());
        toy::Farm farm(way.pool, way.orderSeed);
        ASSERT_EQ(farm.run(calibration, mixedSimulator), "");
        EXPECT_EQ(farm.states, serial.states) << way.pool << " under way";
    }
    for (std::size_t batch : {1u, 13u, 500u}) {
        AbcSmc calibration(mixedProblem(GetParam()), fiveGenerations());
        std::vector<std::string> states = {stateText(calibration.problem(), calibration.state())};
        ASSERT_EQ(runCalibration(
                      calibration, batch,
                      [](const std::vector<Candidate>& candidates) {
                          std::vector<std::vector<double>> answers;
                          for (const Candidate& c : candidates)
                              answers.push_back(mixedSimulator(c));
                          return answers;
                      },
                      [&](const AbcSmc& c) { states.push_back(stateText(c.problem(), c.state())); })
                      .text(),
                  "");
        EXPECT_EQ(states, serial.states) << "batches of " << batch;
    }
}

TEST_P(DeterminismTest, AKillAtAnyAnswerThenAResumeGivesTheSameBytes) {
    const toy::Farm serial = reference(GetParam());
    const CalibrationProblem problem = mixedProblem(GetParam());
    SeededStream stops(99);
    for (int trial = 0; trial < 8; ++trial) {
        // Killed at a random answer with 16 simulations under way, resumed from the last
        // state saved (or, every other time, the one before, as when the kill came between a
        // generation's end and its state's save), then run on in another order.
        toy::Farm killed(16, static_cast<std::uint64_t>(trial));
        killed.stopAfter = 1 + static_cast<long long>(stops.below(serial.log.size()));
        AbcSmc first(problem, fiveGenerations());
        ASSERT_EQ(killed.run(first, mixedSimulator), "");
        std::size_t from = killed.states.size() - 1;
        if (trial % 2 == 1 && from > 0)
            --from;
        std::unique_ptr<AbcSmc> second;
        ASSERT_EQ(toy::resumed(killed.states[from], killed.log, problem, fiveGenerations(), second),
                  "");
        toy::Farm onward(5, 1000u + static_cast<std::uint64_t>(trial));
        ASSERT_EQ(onward.run(*second, mixedSimulator), "");
        EXPECT_EQ(onward.states.back(), serial.states.back())
            << "killed after " << killed.stopAfter << " answers, resumed at generation " << from;
        for (std::size_t g = 0; g < onward.states.size(); ++g) {
            if (!onward.states[g].empty()) {
                EXPECT_EQ(onward.states[g], serial.states[g]) << "generation " << g;
            }
        }
    }
}

// The seed recorded with a particle re-runs its simulation: the same answer, so the same
// distance as its generation measured it.
TEST_P(DeterminismTest, EveryParticleRerunsFromItsValuesAndSeed) {
    AbcSmc calibration(mixedProblem(GetParam()), fiveGenerations());
    toy::Farm farm(32, 7);
    ASSERT_EQ(farm.run(calibration, mixedSimulator), "");
    const CalibrationState& state = calibration.state();
    const std::vector<double>& scales = state.history.back().scales;
    double total = 0.0;
    for (const Particle& particle : state.particles) {
        Candidate again;
        again.values = particle.values;
        again.seed = particle.seed;
        EXPECT_EQ(scaledDistance(mixedSimulator(again), calibration.problem().observed, scales),
                  particle.distance);
        EXPECT_LE(particle.distance, state.history.back().tolerance);
        total += particle.weight;
    }
    EXPECT_NEAR(total, 1.0, 1e-12);
    // Simulation s of the calibration ran with seed 2024 + s.
    const Particle& first = state.particles.front();
    EXPECT_EQ(first.seed, 2024u + static_cast<std::uint32_t>(
                                      state.simulations - state.history.back().simulations +
                                      first.proposal));
}

INSTANTIATE_TEST_SUITE_P(Kernels, DeterminismTest,
                         testing::Values(KernelKind::beaumont, KernelKind::localOptimal),
                         [](const testing::TestParamInfo<KernelKind>& info) {
                             return info.param == KernelKind::beaumont ? "Beaumont" : "Olcm";
                         });

}  // namespace
