#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "experiment/RunOutcome.h"
#include "output/gnuplot/PictureParts.h"
#include "output/gnuplot/PlotScale.h"
#include "plan/RunPlan.h"
#include "platform/Problem.h"

// The pictures of an experiment's folder, each as PNG and SVG, drawn by gnuplot through
// drawWithGnuplot (Plot.h): names reach gnuplot only as its arguments, the numbers, the
// settings' names and the options' values through a data file.

// The form of outcomes.png, chosen by how many options take several values.
enum class OutcomeChart {
    bars,     // none: a bar per side and one for the runs neither side won
    lines,    // one, or three and more: the shares against the first, a series per setting
              // of the others
    heatMap,  // exactly two: the first across, the second up, a cell per setting
};

OutcomeChart outcomeChartOf(const RunPlan& plan);

// outcomes.png/.svg: the share of runs won by humans, by zombies and by neither side (the
// summary's neither_won), with their 95% Wilson intervals where they fit, in the form that
// outcomeChartOf names. The varied options' values stand on the axes as they were given.
// None on success, else one line.
Problem drawOutcomes(const std::string& dir, const RunPlan& plan,
                     const std::vector<RunOutcome>& outcomes, const std::atomic<bool>* stop);

// How populations.png lays out its panels, one per setting: the grid and the canvas in
// pixels, which grows with the panels so that each stays readable.
struct PanelGrid {
    int rows = 1;
    int columns = 1;
    int width = pictureWidth;
    int height = pictureHeight;
};

// The grid for this many panels of plan's settings. With every setting there and two or
// more options varied, a row holds the values of the last varied option when it has six or
// fewer, so that the panels line up as the settings do; otherwise the panels fill rows of
// at most six, the rows about as many as the columns.
PanelGrid panelGridOf(const RunPlan& plan, long long panels);

// The most panels populations.png draws: past them a picture takes minutes and hundreds of
// megabytes to show panels too many to read. The tables hold every setting.
constexpr int mostPanels = 240;

// populations.png/.svg: a panel per setting (the first mostPanels), titled with the setting, of the
// median and the 10-90% band of the living humans and of the living zombies over time, read from
// the folder's series.csv. Every panel has the same axes (time, and the count on the scale that
// `scale` and the counts choose) and there is one legend for all. None on success, else one
// line.
Problem drawPopulations(const std::string& dir, const RunPlan& plan, PlotScale scale,
                        const std::atomic<bool>* stop);

// generations.png/.svg: R by generation, a series per setting (the first twelve) of the median
// and the quartiles over the runs that reached each generation. None on success, else one
// line.
// epidemics.png/.svg: the epidemic curve of each setting (the first twelve): infections,
// risings and zombie deaths per run and second, the mean over the setting's runs, in bins of
// whole seconds (about 200 over the experiment's seconds), read from the folder's events.csv.
// None on success, else one line.
Problem drawEpidemics(const std::string& dir, const RunPlan& plan,
                      const std::vector<RunOutcome>& outcomes, double seconds,
                      const std::atomic<bool>* stop);

Problem drawGenerations(const std::string& dir, const RunPlan& plan,
                        const std::vector<RunOutcome>& outcomes, const std::atomic<bool>* stop);
