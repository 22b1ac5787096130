#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "calibrate/ObservedCurve.h"
#include "calibrate/PosteriorPredictive.h"
#include "calibration/CalibrationState.h"
#include "platform/Problem.h"

// The pictures of a finished calibration, drawn by gnuplot into its folder, each as .png and
// .svg:
//   marginals   each parameter's weighted particles as a density over its prior's range, a
//               line per generation from the prior's draws to the posterior, the prior dashed
//   pairs       the posterior's particles two parameters at a time (sized by weight), each
//               one's density on the diagonal, the weighted correlation above it; drawn only
//               for two parameters or more
//   predictive  each fitted column of the posterior's runs, median and 90% band, against the
//               observations
// generations holds every finished generation's particles, the posterior last. The reason one
// could not be drawn, or none.
Problem drawCalibrationPictures(const std::string& dir, const std::vector<Prior>& priors,
                                const std::vector<std::vector<Particle>>& generations,
                                const ObservedCurve& observed, const PredictiveBand& band,
                                const std::atomic<bool>* stop);
