#pragma once

#include <cstddef>
#include <cstdint>

#include "agents/ModelParams.h"
#include "agents/Population.h"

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
    ModelParams params;  // the rules' numbers, checked by modelParamProblem()
};
