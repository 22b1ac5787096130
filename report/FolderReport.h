#pragma once

#include "experiment/ExperimentReport.h"
#include "output/gnuplot/PlotScale.h"

// The report of an experiment's folder, made once its runs are in (ExperimentReport.h):
// summary.csv (ExperimentSummary.h); for a grid, the pictures outcomes, populations on the
// scale given, generations and epidemics (EnsemblePlots.h); for a design, sensitivity.csv
// and its picture (Sensitivity.h) in place of them, since a design's points stand on no axis
// that those could draw, and a note counting the indices that are not firm. Without gnuplot
// on the PATH the pictures are left out, with a note. The pictures are drawn also after a
// stop, from the runs that finished, as a stopped run plots its rows; what a kill left of
// them before is removed first.
ExperimentReport folderReport(PlotScale scale);
