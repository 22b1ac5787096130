#pragma once

#include <cstddef>
#include <map>
#include <memory>

#include "tests/support/OutbreakStates.h"
#include "tests/support/WorldCopy.h"

// States of seed 1 started on a field (OutbreakStates.h) and run at a step of 0.05 s, each
// taken after a number of passes. One run per field makes its states when asked in growing
// order; the city's 600 passes take minutes, the megacity's start alone a few seconds, so
// each is made only when a benchmark that needs it is selected.
class FieldSnapshots {
public:
    explicit FieldSnapshots(const outbreak::Field& field) : field_(field) {}

    const World& after(std::size_t passes) {
        auto known = taken_.find(passes);
        if (known != taken_.end())
            return *known->second;
        if (run_ == nullptr || done_ > passes) {
            run_ = std::make_unique<World>();
            outbreak::start(*run_, 1, field_);
            done_ = 0;
        }
        for (; done_ < passes; ++done_)
            updatePass(*run_, outbreak::explosionStep);
        auto snapshot = std::make_unique<World>();
        copyWorld(*run_, *snapshot);
        return *taken_.emplace(passes, std::move(snapshot)).first->second;
    }

private:
    outbreak::Field field_;
    std::unique_ptr<World> run_;
    std::size_t done_ = 0;
    std::map<std::size_t, std::unique_ptr<World>> taken_;
};
