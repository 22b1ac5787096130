#include "tests/analysis/StochasticFunctions.h"

#include <cmath>
#include <cstring>

#include "analysis/ScrambledSobol.h"
#include "analysis/SeededStream.h"

namespace {

const double pi = std::acos(-1.0);
constexpr double a = 7.0;
constexpr double b = 0.1;

double ishigami(const std::vector<double>& unit) {
    const double x1 = -pi + 2 * pi * unit[0];
    const double x2 = -pi + 2 * pi * unit[1];
    const double x3 = -pi + 2 * pi * unit[2];
    return std::sin(x1) + a * std::sin(x2) * std::sin(x2) + b * std::pow(x3, 4) * std::sin(x1);
}

// The parts of Ishigami's variance: V1 = (1 + b pi^4 / 5)^2 / 2, V2 = a^2 / 8,
// V13 = b^2 pi^8 (1/18 - 1/50); no other part.
struct Parts {
    double v1 = 0.5 * std::pow(1.0 + b * std::pow(pi, 4) / 5.0, 2);
    double v2 = a * a / 8.0;
    double v13 = b * b * std::pow(pi, 8) * (1.0 / 18.0 - 1.0 / 50.0);
    double all() const { return v1 + v2 + v13; }
};

// Uniform on [-sqrt 3, sqrt 3]: mean 0, variance 1.
double unitNoise(std::uint64_t key) {
    return std::sqrt(3.0) * (2.0 * SeededStream(key).uniform() - 1.0);
}

std::vector<double> over(std::vector<double> parts, double variance) {
    for (double& part : parts)
        part /= variance;
    return parts;
}

// The mean's indices, Ishigami's own, and what every case shares.
KnownStochastic withIshigamiMean(std::string label, StochasticModel model) {
    const Parts v;
    KnownStochastic known;
    known.label = std::move(label);
    known.model = std::move(model);
    known.parameters = 4;
    known.meanFirst = over({v.v1, v.v2, 0.0, 0.0}, v.all());
    known.meanTotal = over({v.v1 + v.v13, v.v2, v.v13, 0.0}, v.all());
    return known;
}

}  // namespace

KnownStochastic ishigamiWithNoise(double sigma) {
    KnownStochastic known = withIshigamiMean(
        "IshigamiWithNoise", [sigma](const std::vector<double>& unit, std::uint64_t seed) {
            return ishigami(unit) + sigma * unitNoise(seed);
        });
    const Parts v;
    const double variance = v.all() + sigma * sigma;
    known.first = over({v.v1, v.v2, 0.0, 0.0}, variance);
    known.total = over({v.v1 + v.v13, v.v2, v.v13, 0.0}, variance);
    known.withSeed = {0.0, 0.0, 0.0, 0.0};
    known.seedFirst = known.seedTotal = known.noiseShare = sigma * sigma / variance;
    return known;
}

KnownStochastic ishigamiWithScaledNoise(double c, double d) {
    KnownStochastic known = withIshigamiMean(
        "IshigamiWithScaledNoise", [c, d](const std::vector<double>& unit, std::uint64_t seed) {
            return ishigami(unit) + (c + d * unit[2]) * unitNoise(seed);
        });
    // The size h = c + d x3: E h = c + d/2, Var h = d^2/12. The noise h xi splits into
    // (E h) xi, the seed's own part, and (h - E h) xi, its interaction with x3.
    const Parts v;
    const double mean = c + d / 2.0;
    const double spread = d * d / 12.0;
    const double variance = v.all() + mean * mean + spread;
    known.first = over({v.v1, v.v2, 0.0, 0.0}, variance);
    known.total = over({v.v1 + v.v13, v.v2, v.v13 + spread, 0.0}, variance);
    known.withSeed = over({0.0, 0.0, spread, 0.0}, variance);
    known.seedFirst = mean * mean / variance;
    known.seedTotal = known.noiseShare = (mean * mean + spread) / variance;
    return known;
}

KnownStochastic ishigamiWithChaos(double sigma) {
    KnownStochastic known = withIshigamiMean(
        "IshigamiWithChaos", [sigma](const std::vector<double>& unit, std::uint64_t seed) {
            std::uint64_t key = seed;
            for (double x : unit) {
                std::uint64_t bits = 0;
                std::memcpy(&bits, &x, sizeof bits);
                key = SeededStream(key ^ bits).next();
            }
            return ishigami(unit) + sigma * unitNoise(key);
        });
    const Parts v;
    const double noise = sigma * sigma;
    const double variance = v.all() + noise;
    known.first = over({v.v1, v.v2, 0.0, 0.0}, variance);
    known.total = over({v.v1 + v.v13 + noise, v.v2 + noise, v.v13 + noise, noise}, variance);
    known.withSeed = over({noise, noise, noise, noise}, variance);
    known.seedFirst = 0.0;
    known.seedTotal = known.noiseShare = noise / variance;
    return known;
}

std::vector<std::vector<double>> designRuns(const KnownStochastic& known,
                                            const SaltelliLayout& layout, std::size_t samples,
                                            std::uint64_t pointSeed, std::uint64_t firstSeed) {
    const std::size_t k = layout.parameters;
    const SaltelliBase base = saltelliBase(k, samples, pointSeed);
    std::vector<std::vector<double>> runs;
    for (std::size_t j = 0; j < samples; ++j) {
        for (std::size_t block = 0; block < layout.blocks(); ++block) {
            std::vector<double> unit = block == 1 ? base.b[j] : base.a[j];
            if (block >= 2 && block < k + 2)
                unit[block - 2] = base.b[j][block - 2];
            std::vector<double> point;
            for (std::size_t r = 0; r < layout.replicates; ++r)
                point.push_back(known.model(unit, firstSeed + layout.seedOffset(j, block, r)));
            runs.push_back(point);
        }
    }
    return runs;
}
