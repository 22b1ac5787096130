#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "experiment/ExperimentSummary.h"
#include "output/gnuplot/PlotScale.h"
#include "experiment/RunPlan.h"

// The pictures of an experiment's folder, each as PNG and SVG, drawn by gnuplot through
// drawWithGnuplot (Plot.h): names reach gnuplot only as its arguments, the numbers and the
// series' names through a data file.

// outcomes.png/.svg: the share of runs won by humans and by zombies, with their 95% Wilson
// intervals, against the first option that takes several values; a series per setting of
// the other options. Empty on success, else one line.
std::string drawOutcomes(const std::string& dir, const RunPlan& plan,
                         const std::vector<RunOutcome>& outcomes, const std::atomic<bool>* stop);

// populations.png/.svg: for each setting, the median and the 10-90% band of the living humans
// and of the living zombies over time, read from the folder's series.csv. Empty on success,
// else one line.
std::string drawPopulations(const std::string& dir, const RunPlan& plan, PlotScale scale,
                            const std::atomic<bool>* stop);
