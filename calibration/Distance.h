#pragma once

#include <string>
#include <vector>

// The distance between a simulation's summary statistics x and the observed ones y: the
// Euclidean distance of the statistics each divided by its scale,
//   d(x, y) = sqrt(sum_k ((x_k - y_k) / s_k)^2),
// so that statistics in different units count alike. The scales adapt to each generation
// (Prangle 2017, as pyABC's AdaptivePNormDistance with p = 2): after a generation, each
// statistic's scale is its spread over all of that generation's simulations, accepted or
// not, and the next generation measures its distances with them.
//   mad   the median absolute deviation about the median (pyABC's default);
//   sd    the standard deviation (divided by the count);
//   none  every scale 1: the plain Euclidean distance, in the statistics' own units.
enum class ScaleKind { none, mad, sd };

// "none", "mad", "sd"; and back (false for another word).
const char* scaleKindName(ScaleKind kind);
bool readScaleKind(const std::string& text, ScaleKind& kind);

// The scale of each statistic over simulations (one vector of statistics each), from their
// finite values only. A statistic without spread (or without a finite value) gets scale 0
// and is left out of the distance, as pyABC does: it cannot tell simulations apart.
std::vector<double> statisticScales(ScaleKind kind,
                                    const std::vector<std::vector<double>>& simulations,
                                    std::size_t statistics);

// d(x, y) over the statistics of scale above 0; infinite when such a statistic of x is not
// a finite number (a simulation that gave no value is never accepted).
double scaledDistance(const std::vector<double>& simulated, const std::vector<double>& observed,
                      const std::vector<double>& scales);
