#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plan/DesignConfig.h"
#include "plan/GridValues.h"

// One point of a design: where it stands in the unit cube of the varied parameters, and its
// place in the design.
struct DesignPoint {
    // Sobol: A, B or ABi (A with its i-th parameter from B, i from 1); Morris: "start" for a
    // trajectory's first point, else the parameter its step moved; Latin hypercube: "lhs".
    std::string block;
    long long sample = 0;      // Sobol's base sample, Morris's trajectory, the hypercube's point
    std::vector<double> unit;  // per varied parameter, in [0, 1]
};

// The points of a design, in their order (analysis/Sampling.h makes them): Sobol's base sample
// j is the points j(k+2) … j(k+2)+k+1 in the order A, B, AB1 … ABk of Saltelli's scheme. The
// Latin hypercube and Morris's trajectories draw their random parts from seed.
std::vector<DesignPoint> designPoints(const DesignConfig& design, std::uint32_t seed);

// The value a run takes at a unit coordinate, as a person writes it and as the run reads it:
// uniform over the range, or whole numbers low … high in equal parts for a count.
GridValue designValue(const DesignRange& range, double unit);
