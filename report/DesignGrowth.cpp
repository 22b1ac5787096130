#include "report/DesignGrowth.h"

#include <algorithm>
#include <cmath>

#include "plan/DesignPoints.h"

bool isIndexOfTheMean(const std::string& column) {
    return column == "S1_mean" || column == "ST_mean" || column == "noise_share";
}

double replicateShare(double noiseShare, long long runs) {
    if (std::isnan(noiseShare))
        return noiseShare;
    const double s = std::min(1.0, std::max(0.0, noiseShare));
    return s / (static_cast<double>(runs) * (1.0 - s) + s);
}

GrowthChoice growthChoice(const std::vector<SensitivityRow>& rows,
                          const std::vector<std::string>& names, long long runs) {
    GrowthChoice choice;
    choice.widest = widestIndex(rows, names);
    if (runs < 2 || !isIndexOfTheMean(choice.widest.column))
        return choice;
    const auto share = std::find(names.begin(), names.end(), "noise_share");
    for (const SensitivityRow& row : rows) {
        if (row.output == choice.widest.output && row.parameter == "seed" && share != names.end()) {
            const auto at = static_cast<std::size_t>(share - names.begin());
            if (at < row.estimates.size())
                choice.replicateShare = replicateShare(row.estimates[at].value, runs);
        }
    }
    if (!(choice.replicateShare > 0.5))
        return choice;
    if (2 * runs > grownRunsLimit)
        choice.runsAtLimit = true;
    else
        choice.part = GrownPart::runs;
    return choice;
}
