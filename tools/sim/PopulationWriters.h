#pragma once

#include <memory>

#include "tools/sim/OutputWriter.h"

// The outputs of a run's population rows: the CSV of them (--csv), line by line as they come,
// and their plot (--plot), drawn by gnuplot once the run is over.
std::unique_ptr<OutputWriter> openPopulationCsv(const OutputOpening& opening);
std::unique_ptr<OutputWriter> openPopulationPlot(const OutputOpening& opening);
