#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "output/gnuplot/PictureParts.h"
#include "plan/RunPlan.h"

// The plan's axes as the experiment's pictures show them: which vary, the names of settings
// and series, the axes' labels and ticks.

// The options that take several values, in the order given.
std::vector<std::size_t> variedAxes(const RunPlan& plan);

// The axis a picture runs along: the first that takes several values, else the first.
std::size_t leadingAxis(const RunPlan& plan);

// A setting's values of the axes that vary, but the one left out: a series' name.
std::string seriesName(const RunPlan& plan, long long setting, std::size_t leftOut);

std::string axisLabel(const GridAxis& axis);

// The options of one value away from their defaults, as a title's end: ", with
// human.strength 30, dt 0.05", or nothing. A picture of a fork of a saved run, or of a grid
// with a value fixed, says under what it was drawn rather than leave the default assumed.
std::string fixedValuesNote(const RunPlan& plan);

// Tick labels at the values' places 0, 1, ... as the values were given: "1/120" and "1/60"
// read better than 0.00833 and 0.0167 crowded at one end of a numeric axis, and a range of
// even steps looks the same either way. Past about fifteen labels, every so many is shown.
void writeTicks(DataFile& data, const GridAxis& axis);
