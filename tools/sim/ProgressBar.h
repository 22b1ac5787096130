#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "experiment/BatchRunner.h"

struct ProgressEstimate {
    double fraction = 0.0;      // of the work, from 0 to 1
    double secondsLeft = -1.0;  // below 0 while there is nothing to go by
    long long agents = 0;       // in the lists of the runs under way
    // What a person can check against the command: the runs finished of all, and the share
    // of the runs done, each run under way counted by its simulated time so far. Unlike the
    // work, which grows with the lists, it never goes backwards.
    long long runsFinished = 0;
    long long runs = 0;
    double runsFraction = 0.0;
    // The run under way that is furthest behind: its simulated seconds so far and in all;
    // below 0 while no run is under way.
    double slowestSeconds = -1.0;
    double slowestOfSeconds = 0.0;
};

// The cost of a step grows with the list, so the work is counted in agent-steps: those done,
// and those to come if each run kept its present list to its end. Outbreaks that keep
// growing take longer than that; the estimate catches up as they grow.
ProgressEstimate estimateProgress(const BatchProgress& progress, double elapsedSeconds);

// The note that follows the bar, or a progress line: the runs done (of several), the
// simulated time of the slowest run under way, its agents and the time left, as in
// "3 of 12 runs done, slowest at 412 s of 600 s, 3021 agents, about 2 min 05 s left".
std::string progressNote(const ProgressEstimate& estimate);

// Simulated seconds as --seconds gives them: whole seconds, or tenths below ten seconds.
std::string simulatedText(double seconds, double ofSeconds);

// "42 s", "3 min 05 s", "2 h 10 min": as precise as a glance needs.
std::string durationText(double seconds);

// A one-line progress bar for long runs. It draws only on a terminal and only once the run
// has lasted a second, so short runs, pipes and files never see any of it.
class ProgressBar {
public:
    // elapsedSeconds tells how long the run has lasted so far.
    ProgressBar(std::FILE* out, bool isTerminal, std::function<double()> elapsedSeconds);

    // Redraws the bar at a fraction from 0 to 1, followed by a short note; at most ten times
    // a second, which is all that the eye follows.
    void show(double fraction, const std::string& note);

    // Wipes the bar off its line, if it was drawn, so that other text can follow.
    void clear();

    // Whether the bar is ever drawn: off a terminal there is nothing to work out for it.
    bool wanted() const { return enabled_; }

private:
    std::FILE* out_;
    bool enabled_;
    std::function<double()> elapsedSeconds_;
    bool drawn_ = false;
    double drawnAt_ = 0.0;
};

// Progress for a log file or a batch job's output, where a bar redrawn in place would be
// noise: a plain line now and then, the first once the work has lasted that long, so that
// short runs print none at all.
class ProgressLines {
public:
    static constexpr double defaultEverySeconds = 30.0;

    ProgressLines(std::FILE* out, std::function<double()> elapsedSeconds,
                  double everySeconds = defaultEverySeconds);

    // Prints "dreadmoor-sim: NN% done: note" when a line is due.
    void show(double fraction, const std::string& note);

private:
    std::FILE* out_;
    std::function<double()> elapsedSeconds_;
    double everySeconds_;
    double nextAt_;
};
