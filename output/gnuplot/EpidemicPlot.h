#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/Problem.h"

struct EpidemicMeasures;
struct ReproductionOverTime;

// The living at one of the run's rows, for the curve's second axis.
struct LivingPoint {
    double time = 0.0;
    long long humans = 0;
    long long zombies = 0;
};

// The epidemic picture of a run, PNG or SVG by the path's extension, drawn by gnuplot: above,
// the epidemic curve (infections, risings and zombie deaths per time bin, with the living
// humans and zombies on a second axis); in the middle, R over time: Cori's R(t) with its 95%
// credible band beside the tree's R_c(t), its windows with open cases marked apart, each at
// its window's end as EpiEstim draws them; below, R by generation, each bar labelled with its
// zombies and how many of them are still open. None on success, else one line; whatever
// fails, the path is the complete new picture or as it was.
Problem drawEpidemicPlot(const std::string& path, const EpidemicMeasures& measures,
                         const ReproductionOverTime& overTime,
                         const std::vector<LivingPoint>& living, const std::string& title,
                         const std::atomic<bool>* stop);
