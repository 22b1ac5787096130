#pragma once

#include <cstdio>
#include <functional>
#include <string>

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

private:
    std::FILE* out_;
    bool enabled_;
    std::function<double()> elapsedSeconds_;
    bool drawn_ = false;
    double drawnAt_ = 0.0;
};
