#pragma once

#include <vector>

#include "run/Outcome.h"

class SimulationRun;

// The chart's numbers: the run's living humans of each gender, living zombies and dead
// awaiting rising over simulated time, one point a drawn frame that found the run moved on.
// Past `capacity` points every other one is dropped, so that a long run keeps its whole
// course in bounded memory.
class RunHistory {
public:
    struct Point {
        double time;
        double humans0, humans1, zombies, deadAwaitingRising;
    };

    explicit RunHistory(std::size_t capacity = 4096) : capacity_(capacity) {}

    // Adds a point if the run's step is not the last point's.
    void observe(const SimulationRun& run);
    void clear() { points_.clear(); }

    const std::vector<Point>& points() const { return points_; }
    const Outcome& outcome() const { return outcome_; }
    // Whether the positive counts span more than a decade: then the chart is drawn on a log
    // scale.
    bool spansDecades() const;

private:
    std::size_t capacity_;
    std::vector<Point> points_;
    long long lastStep_ = -1;
    Outcome outcome_;
};
