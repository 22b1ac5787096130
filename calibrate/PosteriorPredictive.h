#pragma once

#include <atomic>
#include <vector>

#include "calibrate/ModelSimulator.h"
#include "calibration/CalibrationState.h"

// The posterior predictive check of a calibration: the fitted columns of runs drawn from the
// posterior, as the calibration's own runs of its last generation gave them, beside the
// observations. Each particle is run again with its values and seed, which gives the run it
// was accepted for, byte for byte; the band is over the particles, by their weights.
struct PredictiveBand {
    // Statistic by statistic, in the observed curve's order (column by column, each over
    // every time): the weighted median and the 5% and 95% weighted quantiles.
    std::vector<double> median, low, high;
};

// False, with band left empty, when the stop cut the runs short.
bool posteriorPredictive(const ModelSimulator& model, const std::vector<Particle>& particles,
                         std::size_t threads, const std::atomic<bool>* stop, PredictiveBand& band);
