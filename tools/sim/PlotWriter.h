#pragma once

#include <string>
#include <vector>

struct Sample;

// Draws the population plot into path, PNG or SVG by its extension. The picture is drawn
// into a temporary file beside path and renamed into place, so path ends up either the
// complete new picture or as it was. Returns an empty string on success, else one line.
std::string writePopulationPlot(const std::vector<Sample>& samples, const std::string& path,
                                const std::string& title);
