#include "calibration/Distance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calibration/WeightedSample.h"

namespace {

double median(std::vector<double> values) {
    return weightedQuantile(values, std::vector<double>(values.size(), 1.0), 0.5);
}

double spread(ScaleKind kind, std::vector<double> values) {
    if (values.empty())
        return 0.0;
    if (kind == ScaleKind::sd)
        return weightedSd(values, std::vector<double>(values.size(), 1.0));
    const double centre = median(values);
    for (double& v : values)
        v = std::fabs(v - centre);
    return median(values);
}

}  // namespace

const char* scaleKindName(ScaleKind kind) {
    switch (kind) {
    case ScaleKind::none: return "none";
    case ScaleKind::mad: return "mad";
    case ScaleKind::sd: return "sd";
    }
    return "";
}

bool readScaleKind(const std::string& text, ScaleKind& kind) {
    for (ScaleKind k : {ScaleKind::none, ScaleKind::mad, ScaleKind::sd}) {
        if (text == scaleKindName(k)) {
            kind = k;
            return true;
        }
    }
    return false;
}

std::vector<double> statisticScales(ScaleKind kind,
                                    const std::vector<std::vector<double>>& simulations,
                                    std::size_t statistics) {
    std::vector<double> scales(statistics, 1.0);
    if (kind == ScaleKind::none)
        return scales;
    for (std::size_t k = 0; k < statistics; ++k) {
        std::vector<double> values;
        for (const std::vector<double>& simulation : simulations) {
            if (std::isfinite(simulation[k]))
                values.push_back(simulation[k]);
        }
        const double s = spread(kind, values);
        scales[k] = std::isfinite(s) ? s : 0.0;
    }
    return scales;
}

double scaledDistance(const std::vector<double>& simulated, const std::vector<double>& observed,
                      const std::vector<double>& scales) {
    double sum = 0.0;
    for (std::size_t k = 0; k < observed.size(); ++k) {
        if (!(scales[k] > 0.0))
            continue;
        if (!std::isfinite(simulated[k]))
            return std::numeric_limits<double>::infinity();
        const double z = (simulated[k] - observed[k]) / scales[k];
        sum += z * z;
    }
    return std::sqrt(sum);
}
