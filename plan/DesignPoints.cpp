#include "plan/DesignPoints.h"

#include <gsl/gsl_qrng.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "analysis/SeededStream.h"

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

namespace {

std::vector<DesignPoint> sobolPoints(const DesignConfig& design) {
    const std::size_t k = design.vary.size();
    const std::vector<std::vector<double>> sequence =
        sobolSequence(static_cast<int>(2 * k), design.samples);
    std::vector<DesignPoint> points;
    for (long long j = 0; j < design.samples; ++j) {
        const std::vector<double>& x = sequence[static_cast<std::size_t>(j)];
        const std::vector<double> a(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(k));
        const std::vector<double> b(x.begin() + static_cast<std::ptrdiff_t>(k), x.end());
        points.push_back({"A", j, a});
        points.push_back({"B", j, b});
        for (std::size_t i = 0; i < k; ++i) {
            std::vector<double> ab = a;
            ab[i] = b[i];
            points.push_back({"AB" + std::to_string(i + 1), j, ab});
        }
    }
    return points;
}

// A random order of 0 … count-1 (Fisher-Yates).
std::vector<std::size_t> shuffled(std::size_t count, SeededStream& stream) {
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    for (std::size_t i = count; i > 1; --i)
        std::swap(order[i - 1], order[static_cast<std::size_t>(stream.below(i))]);
    return order;
}

// Each parameter's range cut into N equal strata, each stratum taken by one point, at a
// random place in it; the strata are matched up between parameters at random.
std::vector<DesignPoint> latinPoints(const DesignConfig& design, SeededStream& stream) {
    const auto n = static_cast<std::size_t>(design.samples);
    std::vector<DesignPoint> points(n);
    for (std::size_t j = 0; j < n; ++j)
        points[j] = {"lhs", static_cast<long long>(j), {}};
    for (std::size_t i = 0; i < design.vary.size(); ++i) {
        const std::vector<std::size_t> strata = shuffled(n, stream);
        for (std::size_t j = 0; j < n; ++j)
            points[j].unit.push_back((static_cast<double>(strata[j]) + stream.uniform()) /
                                     static_cast<double>(n));
    }
    return points;
}

// Each trajectory starts at a random level of every parameter and moves one parameter at a
// time, in a random order, by half the levels (Morris's delta = p / (2(p-1))): up from the
// lower half, down from the upper, so that every step stays in the range.
std::vector<DesignPoint> morrisPoints(const DesignConfig& design, SeededStream& stream) {
    const std::size_t k = design.vary.size();
    const long long p = design.levels;
    std::vector<DesignPoint> points;
    for (long long t = 0; t < design.trajectories; ++t) {
        std::vector<long long> level(k);
        for (long long& l : level)
            l = static_cast<long long>(stream.below(static_cast<std::uint64_t>(p)));
        const auto unitOf = [&] {
            std::vector<double> unit;
            for (long long l : level)
                unit.push_back(static_cast<double>(l) / static_cast<double>(p - 1));
            return unit;
        };
        points.push_back({"start", t, unitOf()});
        for (std::size_t i : shuffled(k, stream)) {
            level[i] += level[i] < p / 2 ? p / 2 : -p / 2;
            points.push_back({design.vary[i].parameter->name, t, unitOf()});
        }
    }
    return points;
}

}  // namespace

std::vector<DesignPoint> designPoints(const DesignConfig& design, std::uint32_t seed) {
    SeededStream stream(seed);
    switch (design.kind) {
        case DesignKind::sobol:
            return sobolPoints(design);
        case DesignKind::lhs:
            return latinPoints(design, stream);
        case DesignKind::morris:
            return morrisPoints(design, stream);
        case DesignKind::none:
            break;
    }
    return {};
}

GridValue designValue(const DesignRange& range, double unit) {
    const double span = range.highValue - range.lowValue;
    const double value =
        range.whole ? std::min(range.highValue, range.lowValue + std::floor(unit * (span + 1.0)))
                    : range.lowValue + unit * span;
    // The value as the run's column shows it, which --set of that text gives exactly.
    RunConfig config;
    range.parameter->apply(config, value);
    GridValue taken;
    taken.text = range.parameter->column(config);
    taken.value = std::strtod(taken.text.c_str(), nullptr);
    return taken;
}
