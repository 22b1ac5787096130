#include "epidemic/Reproduction.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "epidemic/Epidemic.h"
#include "epidemic/Quantiles.h"

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

double odds(double share) {
    return share / (1.0 - share);
}

void forgetCori(CoriWindow& window) {
    window.mean = window.sd = window.lower = window.median = window.upper = none;
}

}  // namespace

BasicReproduction infectionsPerDestruction(long long infections, long long destructions) {
    BasicReproduction r;
    r.infections = infections;
    r.destructions = destructions;
    const auto i = static_cast<double>(infections);
    const auto d = static_cast<double>(destructions);
    const bool interval = i + d + 1.0 <= betaQuantileLimit;
    r.lower = infections == 0 ? 0.0 : interval ? odds(betaQuantile(0.025, i, d + 1.0)) : none;
    if (destructions == 0) {
        r.value = none;
        r.upper = std::numeric_limits<double>::infinity();
        r.reason = infections == 0 ? "no infection and no zombie destroyed"
                                   : "no zombie destroyed: R0 is unbounded, above its lower limit";
        return r;
    }
    r.value = i / d;
    r.upper = interval ? odds(betaQuantile(0.975, i + 1.0, d)) : none;
    return r;
}

ReproductionOverTime reproductionOverTime(const EpidemicTally& tally, double endSeconds,
                                          const ReproductionSettings& settings) {
    ReproductionOverTime result;
    result.windowBins = settings.windowBins;
    result.binSeconds = tally.settings().binSeconds;
    const std::vector<CurveBin>& curve = tally.curve();
    const std::size_t bins =
        std::max(curve.size(), static_cast<std::size_t>(std::ceil(endSeconds / result.binSeconds)));
    std::vector<double> local(bins, 0.0), imported(bins, 0.0);
    for (std::size_t t = 0; t < curve.size(); ++t) {
        local[t] = static_cast<double>(curve[t].infectionsByRisen);
        imported[t] = static_cast<double>(curve[t].infections - curve[t].infectionsByRisen);
    }
    result.generationInterval = discreteGenerationInterval(tally, intervalPairsOf(tally));
    if (result.generationInterval.pairs == 0)
        result.reason = "no complete generation interval: Cori's R(t) needs its distribution";
    const std::vector<double> lambda = infectivity(local, imported, result.generationInterval.w);
    for (int first = 1; first + settings.windowBins - 1 < static_cast<int>(bins); ++first) {
        ReproductionWindow window;
        window.cori =
            coriWindow(local, lambda, first, first + settings.windowBins - 1, settings.prior);
        if (!(window.cori.infectivity > 0.0))
            forgetCori(window.cori);
        window.start = first * result.binSeconds;
        window.end = (window.cori.last + 1) * result.binSeconds;
        result.windows.push_back(window);
    }
    // Each case counts in the windows that hold its infection.
    std::vector<long long> caseInfections(result.windows.size(), 0);
    for (const std::uint32_t infected : tally.cases()) {
        const auto bin =
            static_cast<int>(std::floor(tally.infectedAt(infected) / result.binSeconds));
        const std::int64_t zombie = tally.zombieOf(infected);
        const long long infections =
            zombie < 0 ? 0 : tally.infectionsBy(static_cast<std::uint32_t>(zombie));
        for (std::size_t w = 0; w < result.windows.size(); ++w) {
            ReproductionWindow& window = result.windows[w];
            if (bin < window.cori.first || bin > window.cori.last)
                continue;
            ++window.cases;
            caseInfections[w] += infections;
            if (tally.open(infected))
                ++window.casesOpen;
        }
    }
    for (std::size_t w = 0; w < result.windows.size(); ++w) {
        ReproductionWindow& window = result.windows[w];
        window.caseR = window.cases > 0 ? static_cast<double>(caseInfections[w]) /
                                              static_cast<double>(window.cases)
                                        : none;
    }
    return result;
}
