#include "tools/view/Playback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "cli/ParamSettings.h"
#include "run/PopulationCounts.h"

Playback::Playback(std::unique_ptr<SimulationRun> run)
    : run_(std::move(run)), lineage_(std::make_unique<Lineage>(*run_)) {}

bool Playback::atAgentLimit() const {
    return run_->world().size() > run_->config().maxAgents;
}

long long Playback::clockSteps(double wallSeconds) {
    const double rate = std::ldexp(1.0, level_ - realTimeLevel);
    const double dt = run_->config().dt;
    // A frame that took long (a window being dragged, a slow step) is not made up for with a
    // burst: at most a quarter of a wall second's steps wait.
    owed_ = std::min(owed_ + wallSeconds * rate, std::max(0.25 * rate, dt));
    const long long steps = static_cast<long long>(std::floor(owed_ / dt));
    owed_ -= static_cast<double>(steps) * dt;
    return steps;
}

void Playback::advanceFrame(double wallSeconds, const std::function<bool()>& outOfTime) {
    if (paused_)
        return;
    // Every speed ends a frame whose time is up, so that a run grown slow to step still
    // answers its keys; the fastest has no other bound.
    long long most = std::numeric_limits<long long>::max();
    if (level_ < 0)
        most = clockSteps(wallSeconds);
    else if (level_ < fastestLevel)
        most = 1LL << level_;
    for (long long i = 0; i < most && !atAgentLimit(); ++i) {
        run_->step();
        if (outOfTime())
            return;
    }
}

void Playback::stepWhilePaused() {
    if (paused_ && !atAgentLimit())
        run_->step();
}

void Playback::faster() {
    if (level_ < fastestLevel)
        ++level_;
}

void Playback::slower() {
    if (level_ > slowestLevel)
        --level_;
}

std::string Playback::speedText() const {
    if (atAgentLimit())
        return "stopped at the agent limit";
    std::string speed;
    if (level_ == fastestLevel) {
        speed = "fastest";
    } else if (level_ == realTimeLevel) {
        speed = "real time";
    } else if (level_ < realTimeLevel) {
        speed = "1/" + std::to_string(1 << (realTimeLevel - level_)) + " real time";
    } else if (level_ < 0) {
        speed = std::to_string(1 << (level_ - realTimeLevel)) + "x real time";
    } else {
        speed = std::to_string(1LL << level_) + (level_ == 0 ? " step a frame" : " steps a frame");
    }
    return paused_ ? speed + ", paused" : speed;
}

std::string Playback::statusLine() const {
    const PopulationCounts c = countPopulation(run_->world(), run_->config().population);
    char line[256];
    std::snprintf(line, sizeof line,
                  "%s  %.2f s  step %lld  humans %lld + %lld  zombies %lld  dead %lld  agents %lld",
                  speedText().c_str(), run_->time(), run_->steps(), c.livingHumans[0],
                  c.livingHumans[1], c.livingZombies, c.deadAwaitingRising, c.agents);
    std::string status = line;
    const std::string changed = differingParams(run_->world().params());
    if (!changed.empty())
        status += "  " + changed;
    if (forkedAt_ >= 0)
        status += "  forked at step " + std::to_string(forkedAt_);
    return status;
}

void Playback::fork(const ModelParams& params) {
    run_->setParams(params);
    forkedAt_ = run_->steps();
}

void Playback::replaceRun(std::unique_ptr<SimulationRun> run, std::unique_ptr<Lineage> lineage) {
    lineage_ = std::move(lineage);  // the old one watched the run that goes
    run_ = std::move(run);
    forkedAt_ = -1;
    owed_ = 0.0;
}
