#include "tools/view/Playback.h"

#include <cstdio>
#include <limits>

#include "cli/ParamSettings.h"
#include "run/PopulationCounts.h"

Playback::Playback(std::unique_ptr<SimulationRun> run)
    : run_(std::move(run)), lineage_(std::make_unique<Lineage>(*run_)) {}

bool Playback::atAgentLimit() const {
    return run_->world().size() > run_->config().maxAgents;
}

void Playback::advanceFrame(const std::function<bool()>& outOfTime) {
    if (paused_)
        return;
    // Every speed ends a frame whose time is up, so that a run grown slow to step still
    // answers its keys; the fastest has no other bound.
    const long long most =
        level_ == fastestLevel ? std::numeric_limits<long long>::max() : 1LL << level_;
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
    if (level_ > 0)
        --level_;
}

std::string Playback::speedText() const {
    if (atAgentLimit())
        return "stopped at the agent limit";
    std::string speed;
    if (level_ == fastestLevel) {
        speed = "fastest";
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
    const std::string changed = differingParams(run_->world().params());
    return changed.empty() ? line : std::string(line) + "  " + changed;
}
