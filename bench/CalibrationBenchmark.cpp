// What ABC-SMC gives and costs, on toy models whose posteriors are known (ToyModels.h):
// - smcVersusRejection: at the same number of simulations, how far SMC's and plain
//   rejection's posteriors fall from the exact one (two correlated parameters);
// - coverage: simulation-based calibration (Talts et al. 2018) over 100 synthetic data sets
//   of a normal mean: the share of true values inside the 50% and 90% credible intervals, and
//   the Kolmogorov-Smirnov distance of their posterior ranks from uniform;
// - overhead: the library's own time per simulation (proposals, weights, scales) with a
//   simulator that costs nothing, for 1,000 and 5,000 particles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "calibration/PosteriorSummary.h"
#include "tests/support/CalibrationToys.h"

namespace {

CalibrationProblem correlatedProblem() {
    CalibrationProblem problem;
    problem.priors = {uniformPrior("a", -10.0, 10.0), uniformPrior("b", -10.0, 10.0)};
    problem.observed = {1.0, 2.0};
    problem.settings.scale = ScaleKind::none;
    problem.settings.seed = 8;
    return problem;
}

// The largest error of the standard deviations (exact 1) and the error of the correlation
// (exact 0.9).
void errors(const std::vector<Particle>& particles, double& sd, double& correlation) {
    sd = std::max(std::fabs(toy::particleMoments(particles, 0).sd - 1.0),
                  std::fabs(toy::particleMoments(particles, 1).sd - 1.0));
    correlation = std::fabs(toy::particleCorrelation(particles) - 0.9);
}

void smcVersusRejection(benchmark::State& state) {
    const CalibrationProblem problem = correlatedProblem();
    StoppingRules rules;
    rules.budget = state.range(0);
    double smcSd = 0, smcCorrelation = 0, rejectionSd = 0, rejectionCorrelation = 0;
    double smcTolerance = 0, rejectionTolerance = 0;
    for (auto _ : state) {
        const AbcSmc smc = toy::calibrated(problem, rules, toy::correlatedObservation);
        errors(smc.state().particles, smcSd, smcCorrelation);
        smcTolerance = smc.state().history.back().tolerance;
        const std::vector<Particle> kept =
            toy::rejectionAbc(problem, toy::correlatedObservation, rules.budget,
                              problem.settings.particles, rejectionTolerance);
        errors(kept, rejectionSd, rejectionCorrelation);
    }
    state.counters["smc_tolerance"] = smcTolerance;
    state.counters["rejection_tolerance"] = rejectionTolerance;
    state.counters["smc_sd_error"] = smcSd;
    state.counters["rejection_sd_error"] = rejectionSd;
    state.counters["smc_corr_error"] = smcCorrelation;
    state.counters["rejection_corr_error"] = rejectionCorrelation;
}

void coverage(benchmark::State& state) {
    const int dataSets = 100;
    int in50 = 0, in90 = 0;
    std::vector<double> ranks;
    for (auto _ : state) {
        in50 = in90 = 0;
        ranks.clear();
        SeededStream truths(31);
        for (int d = 0; d < dataSets; ++d) {
            CalibrationProblem problem;
            problem.priors = {normalPrior("mu", 0.0, 1.0)};
            const double truth = standardNormal(truths);
            problem.observed = {truth + standardNormal(truths)};
            problem.settings.particles = 500;
            problem.settings.scale = ScaleKind::none;
            problem.settings.seed = static_cast<std::uint32_t>(1000 * d);
            StoppingRules rules;
            rules.targetTolerance = 0.1;
            rules.budget = 1000000;
            const AbcSmc calibration = toy::calibrated(problem, rules, [](const Candidate& c) {
                return toy::normalObservation(c, 1.0);
            });
            const ParameterSummary s =
                summarisePosterior(problem.priors, calibration.state().particles).front();
            in50 += truth >= s.low50 && truth <= s.high50 ? 1 : 0;
            in90 += truth >= s.low90 && truth <= s.high90 ? 1 : 0;
            double below = 0.0;
            for (const Particle& p : calibration.state().particles)
                below += p.values[0] < truth ? p.weight : 0.0;
            ranks.push_back(below);
        }
    }
    std::sort(ranks.begin(), ranks.end());
    double ks = 0.0;
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        const double n = static_cast<double>(ranks.size());
        ks = std::max({ks, std::fabs(ranks[i] - static_cast<double>(i) / n),
                       std::fabs(ranks[i] - static_cast<double>(i + 1) / n)});
    }
    state.counters["data_sets"] = dataSets;
    state.counters["cover50"] = in50 / static_cast<double>(dataSets);
    state.counters["cover90"] = in90 / static_cast<double>(dataSets);
    state.counters["ks"] = ks;  // 0.136 is the 5% critical value for 100
}

void overhead(benchmark::State& state) {
    CalibrationProblem problem = correlatedProblem();
    problem.settings.particles = state.range(0);
    StoppingRules rules;
    rules.maxGenerations = 5;
    long long simulations = 0;
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        const AbcSmc calibration = toy::calibrated(problem, rules, toy::correlatedObservation);
        simulations += calibration.state().simulations;
    }
    const double cpu = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    state.counters["simulations"] =
        static_cast<double>(simulations) / static_cast<double>(state.iterations());
    // CPU time, the toy simulations' own included (about 0.1 us each).
    state.counters["cpu_us_per_simulation"] = cpu * 1e6 / static_cast<double>(simulations);
}

BENCHMARK(smcVersusRejection)->Arg(10000)->Arg(30000)->Arg(100000)->ArgName("budget")
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(coverage)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(overhead)->Arg(1000)->Arg(5000)->ArgName("particles")->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
