/*
 * Keeps the chart's sampled population counts. observe appends one point for each new step it
 * sees. Past capacity, it thins the series to every other point, so the spacing between points
 * doubles each time. spansDecades scans every point kept to choose a log scale.
 */
#include "tools/view/RunHistory.h"

#include <algorithm>

#include "run/PopulationCounts.h"
#include "run/SimulationRun.h"

void RunHistory::observe(const SimulationRun& run) {
    // After clear(), lastStep_ still holds the old step, so the empty check lets the next observe
    // add a point again.
    if (run.steps() == lastStep_ && !points_.empty())
        return;
    lastStep_ = run.steps();
    outcome_ = run.outcome();
    const PopulationCounts c = countPopulation(run.world(), run.config().population);
    points_.push_back({run.time(), static_cast<double>(c.livingHumans[0]),
                       static_cast<double>(c.livingHumans[1]), static_cast<double>(c.livingZombies),
                       static_cast<double>(c.deadAwaitingRising)});
    // Even indices are kept. With capacity 4096, 4097 points become 2049 (indices 0, 2, ...,
    // 4096), so the oldest and newest points both survive.
    if (points_.size() > capacity_) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < points_.size(); i += 2)
            points_[kept++] = points_[i];
        points_.resize(kept);
    }
}

bool RunHistory::spansDecades() const {
    double smallest = 0.0;
    double largest = 0.0;
    for (const Point& p : points_) {
        for (double value : {p.humans0, p.humans1, p.zombies, p.deadAwaitingRising}) {
            if (value <= 0.0)
                continue;
            smallest = smallest == 0.0 ? value : std::min(smallest, value);
            largest = std::max(largest, value);
        }
    }
    // Zero counts are ignored. Counts of 3 and 40 give true; 5 and 50 give false, since the
    // largest must exceed ten times the smallest.
    return smallest > 0.0 && largest > 10.0 * smallest;
}
