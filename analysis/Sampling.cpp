#include "analysis/Sampling.h"

#include <gsl/gsl_qrng.h>

#include <numeric>
#include <utility>

std::vector<std::vector<double>> sobolSequence(int dimensions, long long count) {
    gsl_qrng* generator = gsl_qrng_alloc(gsl_qrng_sobol, static_cast<unsigned>(dimensions));
    std::vector<double> point(static_cast<std::size_t>(dimensions));
    std::vector<std::vector<double>> points;
    for (long long j = 0; j < count; ++j) {
        gsl_qrng_get(generator, point.data());
        points.push_back(point);
    }
    gsl_qrng_free(generator);
    return points;
}

std::vector<std::vector<double>> saltelliPoints(std::size_t dimensions, long long samples) {
    const std::size_t k = dimensions;
    const std::vector<std::vector<double>> sequence =
        sobolSequence(static_cast<int>(2 * k), samples);
    std::vector<std::vector<double>> points;
    for (const std::vector<double>& x : sequence) {
        const std::vector<double> a(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(k));
        const std::vector<double> b(x.begin() + static_cast<std::ptrdiff_t>(k), x.end());
        points.push_back(a);
        points.push_back(b);
        for (std::size_t i = 0; i < k; ++i) {
            std::vector<double> ab = a;
            ab[i] = b[i];
            points.push_back(ab);
        }
    }
    return points;
}

namespace {

// A random order of 0 … count-1 (Fisher-Yates).
std::vector<std::size_t> shuffled(std::size_t count, SeededStream& stream) {
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    for (std::size_t i = count; i > 1; --i)
        std::swap(order[i - 1], order[static_cast<std::size_t>(stream.below(i))]);
    return order;
}

}  // namespace

std::vector<MorrisPoint> morrisTrajectory(std::size_t dimensions, long long levels,
                                          SeededStream& stream) {
    const long long p = levels;
    std::vector<long long> level(dimensions);
    for (long long& l : level)
        l = static_cast<long long>(stream.below(static_cast<std::uint64_t>(p)));
    const auto unitOf = [&] {
        std::vector<double> unit;
        for (long long l : level)
            unit.push_back(static_cast<double>(l) / static_cast<double>(p - 1));
        return unit;
    };
    std::vector<MorrisPoint> points{{MorrisPoint::start, unitOf()}};
    for (std::size_t i : shuffled(dimensions, stream)) {
        level[i] += level[i] < p / 2 ? p / 2 : -p / 2;
        points.push_back({i, unitOf()});
    }
    return points;
}
