#include "plan/DesignPoints.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "analysis/LatinHypercube.h"
#include "analysis/SaltelliRuns.h"
#include "analysis/Sampling.h"
#include "analysis/ScrambledSobol.h"

namespace {

SaltelliLayout sobolLayout(const DesignConfig& design, long long runs) {
    SaltelliLayout layout;
    layout.parameters = design.vary.size();
    // The layout spaces the points' own seeds by its replicates: spaced by the stride, a
    // point's first R seeds stay its seeds when R doubles.
    layout.replicates = static_cast<std::size_t>(sobolSeedStride(runs));
    layout.seeds = design.seedFactor ? SeedScheme::factor : SeedScheme::common;
    return layout;
}

std::vector<DesignPoint> sobolPoints(const DesignConfig& design, std::uint32_t seed,
                                     long long runs) {
    const SaltelliLayout layout = sobolLayout(design, runs);
    const std::size_t k = design.vary.size();
    const auto samples = static_cast<std::size_t>(design.samples);
    const SaltelliBase base = saltelliBase(k, samples, seed);
    std::vector<DesignPoint> points;
    for (std::size_t j = 0; j < samples; ++j) {
        for (std::size_t block = 0; block < layout.blocks(); ++block) {
            std::vector<double> unit = block == 1 ? base.b[j] : base.a[j];
            if (block >= 2 && block < k + 2)
                unit[block - 2] = base.b[j][block - 2];
            points.push_back({layout.blockName(block), static_cast<long long>(j),
                              std::move(unit), layout.seedOffset(j, block, 0)});
        }
    }
    return points;
}

// With the seed a factor each point runs seeds of its own, after the common ones.
std::vector<DesignPoint> latinPoints(const DesignConfig& design, SeededStream& stream,
                                     long long runs) {
    const auto count = static_cast<std::size_t>(design.samples);
    const std::vector<std::vector<double>> columns =
        latinHypercube(count, design.vary.size() + 1, stream);
    std::vector<DesignPoint> points;
    for (std::size_t j = 0; j < count; ++j) {
        std::vector<double> unit;
        for (const std::vector<double>& column : columns)
            unit.push_back(column[j]);
        const std::uint64_t offset =
            design.seedFactor ? static_cast<std::uint64_t>(runs) * (j + 1) : 0;
        points.push_back({"lhs", static_cast<long long>(j), std::move(unit), offset});
    }
    return points;
}

// The dummy's step runs the trajectory's last point again with seeds no other point takes:
// what a step that changes nothing but the draw of the run does to the output. Last, so that
// no parameter's step starts from its seeds.
std::vector<DesignPoint> morrisPoints(const DesignConfig& design, SeededStream& stream,
                                      long long runs) {
    std::vector<DesignPoint> points;
    for (long long t = 0; t < design.trajectories; ++t) {
        for (MorrisPoint& point : morrisTrajectory(design.vary.size(), design.levels, stream)) {
            points.push_back({point.moved == MorrisPoint::start
                                  ? "start"
                                  : design.vary[point.moved].parameter->name,
                              t, std::move(point.unit), 0});
        }
        DesignPoint dummy = points.back();
        dummy.block = "dummy";
        dummy.seedOffset = static_cast<std::uint64_t>(runs) * static_cast<std::uint64_t>(t + 1);
        points.push_back(std::move(dummy));
    }
    return points;
}

}  // namespace

std::vector<DesignPoint> designPoints(const DesignConfig& design, std::uint32_t seed,
                                      long long runs) {
    SeededStream stream(seed);
    switch (design.kind) {
        case DesignKind::sobol:
            return sobolPoints(design, seed, runs);
        case DesignKind::lhs:
            return latinPoints(design, stream, runs);
        case DesignKind::morris:
            return morrisPoints(design, stream, runs);
        case DesignKind::none:
            break;
    }
    return {};
}

long long sobolSeedStride(long long runs) {
    return runs == 1 ? 1 : std::max(runs, grownRunsLimit);
}

std::uint64_t largestSeedOffset(const std::vector<DesignPoint>& points) {
    std::uint64_t largest = 0;
    for (const DesignPoint& point : points)
        largest = std::max(largest, point.seedOffset);
    return largest;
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
