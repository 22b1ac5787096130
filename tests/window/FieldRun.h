#pragma once

#include <cstdint>

#include "state/StateFormat.h"

// A run on the window's 1024x768 field at dt 0.05 whose world a test builds by hand, to be
// saved as a state file for the viewer to open.
inline SavedRun fieldRun(unsigned seed, int zombies, int humans, long long steps) {
    SavedRun run;
    run.seed = seed;
    run.width = 1024;
    run.height = 768;
    run.zombies = zombies;
    run.humans = humans;
    run.dt = 0.05;
    run.maxAgents = 200000;
    run.steps = static_cast<std::uint64_t>(steps);
    return run;
}
