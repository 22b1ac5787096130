#pragma once

#include <string>
#include <vector>

#include "calibration/AbcSmc.h"

// One parameter's posterior, from the weighted particles of the last generation, on the values
// the simulations ran with (a count's quantiles may fall between counts).
struct ParameterSummary {
    std::string name;
    double mean = 0.0;
    double sd = 0.0;      // WeightedSample.h's weighted standard deviation
    double median = 0.0;  // the weighted 0.5-quantile
    double low50 = 0.0;   // the equal-tailed 50% credible interval: 0.25- and 0.75-quantiles
    double high50 = 0.0;
    double low90 = 0.0;   // the equal-tailed 90% credible interval: 0.05- and 0.95-quantiles
    double high90 = 0.0;
};

std::vector<ParameterSummary> summarisePosterior(const std::vector<Prior>& priors,
                                                 const std::vector<Particle>& particles);

// Fewer effective particles than this make the 90% intervals' ends rest on a handful each.
constexpr double leastTrustedSampleSize = 100.0;

// Where the calibration's posterior cannot be trusted as it stands, a line each: only the
// prior's sample finished, too few effective particles, a generation abandoned with an
// acceptance rate below a tenth of the last finished one's (collapsed). None when nothing
// stands out.
std::vector<std::string> posteriorWarnings(const AbcSmc& calibration);
