#pragma once

#include <cstddef>
#include <map>
#include <memory>

#include "tests/support/OutbreakStates.h"
#include "tests/support/WorldCopy.h"

// States of the seed-1 explosion (step 0.05 s), each the first frame at which the world holds
// at least the asked number of agents. One run, with the index, makes them all when asked in
// growing order; reaching 100,000 agents takes about a minute.
class ExplosionSnapshots {
public:
    static const World& atLeast(std::size_t agents) {
        static ExplosionSnapshots snapshots;
        return snapshots.find(agents);
    }

private:
    const World& find(std::size_t agents) {
        auto known = taken_.find(agents);
        if (known != taken_.end())
            return *known->second;
        if (run_ == nullptr || run_->size() > agents) {
            run_ = std::make_unique<World>();
            outbreak::start(*run_, 1);
        }
        outbreak::runUntil(*run_, agents, outbreak::explosionStep, SIZE_MAX);
        auto snapshot = std::make_unique<World>();
        copyWorld(*run_, *snapshot);
        return *taken_.emplace(agents, std::move(snapshot)).first->second;
    }

    std::unique_ptr<World> run_;
    std::map<std::size_t, std::unique_ptr<World>> taken_;
};
