#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "agents/Population.h"
#include "tools/sim/GridValues.h"

// Everything that decides the course of one headless run. The defaults are those of the
// window program: its field, its starting population and a 60 Hz frame.
struct RunConfig {
    std::uint32_t seed = 0;
    double seconds = 600.0;
    double dt = 1.0 / 60.0;
    double every = 1.0;
    int width = 1024;
    int height = 768;
    PopulationSize population;
    std::size_t maxAgents = 200000;
};

// How the population axis of a plot is drawn: logarithmic when the counts span more than
// two decades (an outbreak that explodes), else linear; or forced either way.
enum class PlotScale { automatic, linear, log };

// The part of an experiment that one machine (or one task of a cluster's job) runs: the runs
// whose number is index modulo count. The whole experiment is shard 0/1.
struct Shard {
    long long index = 0;
    long long count = 1;

    bool holds(long long run) const { return run % count == index; }
    // How many of the experiment's runs 0 … runs-1 are this shard's.
    long long runsOf(long long runs) const { return runs / count + (index < runs % count ? 1 : 0); }
    bool whole() const { return count == 1; }
};

// A batch of runs and where their outputs go, checked: every value is in range and usable.
struct Options {
    RunConfig run;              // run.seed is the first seed when seedFromClock is false
    bool seedFromClock = true;  // no --seed given
    long long runs = 1;         // seeds of every setting
    // The values of --dt, --humans, --zombies, --width and --height, those given first in
    // the order given; run holds the first setting.
    std::vector<GridAxis> grid;
    long long maxRuns = 100000;  // settings times runs at most
    std::string csvPattern;      // empty: standard output for one run, no CSV for several
    std::string plotPattern;     // empty: no plot
    PlotScale plotScale = PlotScale::automatic;
    std::string statePattern;       // empty: no state file
    double checkpointEvery = 0;     // simulated seconds between checkpoints; 0: none
    std::string resumePattern;      // empty: runs from their start
    std::string outDir;             // the experiment's folder; empty: none
    bool resumeExperiment = false;  // go on with the experiment in outDir
    Shard shard;                    // of the experiment in outDir
};
