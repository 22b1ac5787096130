#include "calibration/PosteriorSummary.h"

#include <cmath>
#include <cstdio>

#include "calibration/WeightedSample.h"

namespace {

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

}  // namespace

std::vector<ParameterSummary> summarisePosterior(const std::vector<Prior>& priors,
                                                 const std::vector<Particle>& particles) {
    std::vector<double> weights;
    for (const Particle& particle : particles)
        weights.push_back(particle.weight);
    std::vector<ParameterSummary> summaries;
    for (std::size_t a = 0; a < priors.size(); ++a) {
        std::vector<double> values;
        for (const Particle& particle : particles)
            values.push_back(particle.values[a]);
        ParameterSummary s;
        s.name = priors[a].name;
        s.mean = weightedMean(values, weights);
        s.sd = weightedSd(values, weights);
        s.median = weightedQuantile(values, weights, 0.5);
        s.low50 = weightedQuantile(values, weights, 0.25);
        s.high50 = weightedQuantile(values, weights, 0.75);
        s.low90 = weightedQuantile(values, weights, 0.05);
        s.high90 = weightedQuantile(values, weights, 0.95);
        summaries.push_back(s);
    }
    return summaries;
}

std::vector<std::string> posteriorWarnings(const AbcSmc& calibration) {
    std::vector<std::string> warnings;
    const CalibrationState& state = calibration.state();
    if (state.history.empty())
        return {"no generation finished: there is no posterior"};
    const GenerationRecord& last = state.history.back();
    if (state.generation == 1)
        warnings.push_back("only generation 0, the prior's sample, finished: the particles "
                           "are the prior, not a posterior");
    if (last.effectiveSampleSize < leastTrustedSampleSize)
        warnings.push_back("generation " + std::to_string(last.generation) +
                           " has an effective sample size of " +
                           number(last.effectiveSampleSize) + ", below " +
                           number(leastTrustedSampleSize) +
                           ": its quantiles and intervals rest on few particles");
    const std::optional<GenerationRecord>& abandoned = calibration.abandoned();
    if (abandoned && abandoned->acceptanceRate() < last.acceptanceRate() / 10.0)
        warnings.push_back(
            "the acceptance rate collapsed: generation " + std::to_string(abandoned->generation) +
            " accepted " + std::to_string(abandoned->accepted) + " particles in " +
            std::to_string(abandoned->simulations) + " simulations, so the posterior stays at "
            "generation " + std::to_string(last.generation) + "'s tolerance " +
            number(last.tolerance) +
            "; the observation may lie where the model seldom reaches");
    return warnings;
}
