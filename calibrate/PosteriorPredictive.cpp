/*
 * Reruns each posterior particle on worker threads with its stored values and seed. It then
 * summarises each statistic across the particles as a weighted median and a 5% to 95% weighted
 * band.
 */
#include "calibrate/PosteriorPredictive.h"

#include "calibration/WeightedSample.h"

bool posteriorPredictive(const ModelSimulator& model, const std::vector<Particle>& particles,
                         std::size_t threads, const std::atomic<bool>* stop, PredictiveBand& band) {
    band = {};
    std::vector<std::vector<double>> statistics(particles.size());
    std::atomic<bool> interrupted{false};
    onEveryCore(particles.size(), threads, [&](std::size_t i) {
        // Each index writes only its own slot of statistics, and the shared flag is atomic.
        bool cut = false;
        statistics[i] = model.simulate(particles[i].values, particles[i].seed, stop, cut);
        if (cut)
            interrupted = true;
    });
    // front() below needs at least one particle, hence the empty check.
    if (interrupted || particles.empty())
        return false;
    std::vector<double> weights;
    for (const Particle& particle : particles)
        weights.push_back(particle.weight);
    for (std::size_t s = 0; s < statistics.front().size(); ++s) {
        std::vector<double> values;
        for (const std::vector<double>& run : statistics)
            values.push_back(run[s]);
        band.median.push_back(weightedQuantile(values, weights, 0.5));
        band.low.push_back(weightedQuantile(values, weights, 0.05));
        band.high.push_back(weightedQuantile(values, weights, 0.95));
    }
    return true;
}
