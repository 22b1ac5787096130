#pragma once

#include <string>
#include <vector>

struct Sample;

enum class PlotFormat { unknown, png, svg };

// The format a plot path asks for by its extension (.png or .svg, in any letter case).
PlotFormat plotFormatFor(const std::string& path);

// A gnuplot script that draws the population over time into outputPath: living humans,
// living zombies, dead humans awaiting rising and the size of the list, with axes, labels
// and a legend. The samples travel inside the script, so gnuplot needs no other file.
std::string plotScript(const std::vector<Sample>& samples, PlotFormat format,
                       const std::string& outputPath, const std::string& title);
