#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/OptionChecks.h"
#include "output/gnuplot/PlotScale.h"

// --plot-scale auto|linear|log, as the experiment's command line and merge take it: the word
// lands in word, which plotScaleOf reads once the line is parsed.
void addPlotScaleOption(CLI::App& app, Checks& checks, std::string& word, const std::string& help);
PlotScale plotScaleOf(const std::string& word);
