#pragma once

#include <set>
#include <string>

#include "experiment/ExperimentConfig.h"
#include "output/gnuplot/PlotScale.h"

// What dreadmoor-sim is asked to do, checked: the runs, and where their outputs go.
struct Options {
    ExperimentConfig experiment;  // experiment.base.seed is the first seed unless seedFromClock
    bool seedFromClock = true;    // no --seed given
    long long maxRuns = defaultMaxRuns;  // settings times runs at most
    std::string csvPattern;       // empty: standard output for one run, no CSV for several
    bool csvOnStdout = false;     // --csv named standard output (csvPattern is then empty)
    std::string plotPattern;      // empty: no plot
    PlotScale plotScale = PlotScale::automatic;
    std::string statePattern;       // empty: no state file
    std::string eventsPattern;      // empty: no event log
    std::string epiPattern;         // empty: no epidemic measures
    std::string epiPlotPattern;     // empty: no epidemic picture
    double agentsEvery = 0;         // simulated seconds between agent snapshots; 0: none
    std::string agentsPattern;      // where they go: HDF5 for a name ending in .h5, else CSV
    std::string treePattern;        // empty: no transmission tree; else a name ending in .dot
    double checkpointEvery = 0;     // simulated seconds between checkpoints; 0: none
    std::string resumePattern;      // empty: runs from their start
    std::string outDir;             // the experiment's folder; empty: none
    bool resumeExperiment = false;  // go on with the experiment in outDir
    bool quiet = false;             // no progress, no summary lines
    // The options of the experiment given on the command line (their names without dashes),
    // which --resume alone holds against the folder's record.
    std::set<std::string> given;
};
