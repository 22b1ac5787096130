#include "plan/DesignPoints.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "analysis/LatinHypercube.h"
#include "analysis/Sampling.h"

namespace {

std::vector<DesignPoint> sobolPoints(const DesignConfig& design) {
    const std::size_t perSample = design.vary.size() + 2;
    const std::vector<std::vector<double>> units =
        saltelliPoints(design.vary.size(), design.samples);
    std::vector<DesignPoint> points;
    for (std::size_t p = 0; p < units.size(); ++p) {
        const std::size_t block = p % perSample;
        points.push_back({block == 0   ? "A"
                          : block == 1 ? "B"
                                       : "AB" + std::to_string(block - 1),
                          static_cast<long long>(p / perSample), units[p]});
    }
    return points;
}

std::vector<DesignPoint> latinPoints(const DesignConfig& design, SeededStream& stream) {
    const auto count = static_cast<std::size_t>(design.samples);
    const std::vector<std::vector<double>> columns =
        latinHypercube(count, design.vary.size(), stream);
    std::vector<DesignPoint> points;
    for (std::size_t j = 0; j < count; ++j) {
        std::vector<double> unit;
        for (const std::vector<double>& column : columns)
            unit.push_back(column[j]);
        points.push_back({"lhs", static_cast<long long>(j), std::move(unit)});
    }
    return points;
}

std::vector<DesignPoint> morrisPoints(const DesignConfig& design, SeededStream& stream) {
    std::vector<DesignPoint> points;
    for (long long t = 0; t < design.trajectories; ++t) {
        for (MorrisPoint& point : morrisTrajectory(design.vary.size(), design.levels, stream)) {
            points.push_back({point.moved == MorrisPoint::start
                                  ? "start"
                                  : design.vary[point.moved].parameter->name,
                              t, std::move(point.unit)});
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
