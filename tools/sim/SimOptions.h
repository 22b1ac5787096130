#pragma once

#include <set>
#include <string>
#include <vector>

#include "output/gnuplot/PlotScale.h"
#include "plan/ExperimentConfig.h"

struct OutputEntry;

// An output each run writes (OutputRegistry.h), as the command line asked for it.
struct OutputRequest {
    const OutputEntry* entry = nullptr;
    std::string pattern;  // {seed} for each run's seed; empty: standard output
    double every = 0.0;   // simulated seconds between takes, for an output given them
};

// What dreadmoor-sim is asked to do, checked: the runs, and where their outputs go.
struct Options {
    ExperimentConfig experiment;  // experiment.base.seed is the first seed unless seedFromClock
    bool seedFromClock = true;    // no --seed given
    long long maxRuns = defaultMaxRuns;  // settings times runs at most
    // The outputs of each run, in the order they are checked in (OutputTakes): those asked
    // for, and standard output's CSV for a single run without --out.
    std::vector<OutputRequest> outputs;
    PlotScale plotScale = PlotScale::automatic;
    double checkpointEvery = 0;     // simulated seconds between states saved; 0: none
    std::string resumePattern;      // empty: runs from their start
    std::string outDir;             // the experiment's folder; empty: none
    bool resumeExperiment = false;  // go on with the experiment in outDir
    bool quiet = false;             // no progress, no summary lines
    // The options of the experiment given on the command line (their names without dashes),
    // which --resume alone holds against the folder's record.
    std::set<std::string> given;
};
