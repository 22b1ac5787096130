#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "analysis/SeededStream.h"
#include "calibration/AbcSmc.h"
#include "calibration/Distance.h"
#include "calibration/Prior.h"
#include "calibration/WeightedSample.h"

// Simulators whose posteriors are known in closed form, each a pure function of the values
// and the seed that the calibration hands it, and the closed forms to compare with.
namespace toy {

inline const double pi = 3.14159265358979323846;

// x = value + sd z for each value: a normal observation of each parameter.
inline std::vector<double> normalObservation(const Candidate& c, double sd) {
    SeededStream stream(c.seed);
    std::vector<double> x;
    for (double v : c.values)
        x.push_back(v + sd * standardNormal(stream));
    return x;
}

// Successes in `trials` Bernoulli trials of the rate values[0].
inline std::vector<double> binomialCount(const Candidate& c, int trials) {
    SeededStream stream(c.seed);
    int successes = 0;
    for (int i = 0; i < trials; ++i)
        successes += stream.uniform() < c.values[0] ? 1 : 0;
    return {static_cast<double>(successes)};
}

inline double phi(double z) { return std::exp(-0.5 * z * z) / std::sqrt(2.0 * pi); }
inline double Phi(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

struct Moments {
    double mean = 0.0;
    double sd = 0.0;
};

// N(mu, sigma^2) restricted to [a, b].
inline Moments truncatedNormal(double mu, double sigma, double a, double b) {
    const double alpha = (a - mu) / sigma;
    const double beta = (b - mu) / sigma;
    const double z = Phi(beta) - Phi(alpha);
    const double shift = (phi(alpha) - phi(beta)) / z;
    const double variance =
        sigma * sigma * (1.0 + (alpha * phi(alpha) - beta * phi(beta)) / z - shift * shift);
    return {mu + sigma * shift, std::sqrt(variance)};
}

// Every value's weighted moments over the particles, one parameter (or coordinate).
inline Moments particleMoments(const std::vector<Particle>& particles, std::size_t parameter,
                               bool coordinates = false) {
    std::vector<double> x;
    std::vector<double> w;
    for (const Particle& p : particles) {
        x.push_back(coordinates ? p.coordinates[parameter] : p.values[parameter]);
        w.push_back(p.weight);
    }
    return {weightedMean(x, w), weightedSd(x, w)};
}

// Runs a calibration to its end in batches of that size, one proposal after another.
inline AbcSmc calibrated(const CalibrationProblem& problem, const StoppingRules& rules,
                         const std::function<std::vector<double>(const Candidate&)>& simulator,
                         std::size_t batch = 256) {
    AbcSmc calibration(problem, rules);
    const Problem refused =
        runCalibration(calibration, batch, [&](const std::vector<Candidate>& candidates) {
            std::vector<std::vector<double>> answers;
            for (const Candidate& c : candidates)
                answers.push_back(simulator(c));
            return answers;
        });
    // A toy's answers are its own: one refused is a fault of the toy, not a result to test.
    if (refused)
        throw std::logic_error(refused.text());
    return calibration;
}

}  // namespace toy

namespace toy {

// x = theta + L z with L L^T = [[1, 0.9], [0.9, 1]]: two statistics whose noise is correlated,
// so that under a flat prior the posterior is N(observed, [[1, 0.9], [0.9, 1]]).
inline std::vector<double> correlatedObservation(const Candidate& c) {
    SeededStream stream(c.seed);
    const double z1 = standardNormal(stream);
    const double z2 = standardNormal(stream);
    return {c.values[0] + z1, c.values[1] + 0.9 * z1 + std::sqrt(1.0 - 0.81) * z2};
}

// The weighted correlation of two parameters over the particles.
inline double particleCorrelation(const std::vector<Particle>& particles) {
    std::vector<std::vector<double>> points;
    std::vector<double> weights;
    for (const Particle& p : particles) {
        points.push_back(p.values);
        weights.push_back(p.weight);
    }
    const std::vector<double> c = weightedCovariance(points, weights);
    return c[1] / std::sqrt(c[0] * c[3]);
}

}  // namespace toy

namespace toy {

// Plain rejection ABC (Pritchard et al. 1999) for comparison: of `budget` prior draws, the
// `keep` whose simulations fall nearest the observation (plain Euclidean distance), equally
// weighted; tolerance gets the distance of the last one kept.
inline std::vector<Particle> rejectionAbc(
    const CalibrationProblem& problem,
    const std::function<std::vector<double>(const Candidate&)>& simulator, long long budget,
    long long keep, double& tolerance) {
    SeededStream stream(problem.settings.seed);
    std::vector<Particle> drawn;
    std::vector<double> distances;
    const std::vector<double> unitScales(problem.observed.size(), 1.0);
    for (long long i = 0; i < budget; ++i) {
        Candidate c;
        for (const Prior& prior : problem.priors)
            c.values.push_back(valueOf(prior, drawCoordinate(prior, stream)));
        c.seed = static_cast<std::uint32_t>(problem.settings.seed + 1000000 + i);
        Particle particle;
        particle.values = c.values;
        drawn.push_back(particle);
        distances.push_back(scaledDistance(simulator(c), problem.observed, unitScales));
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
    tolerance = distances[order[static_cast<std::size_t>(keep - 1)]];
    return kept;
}

}  // namespace toy
