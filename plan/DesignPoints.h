#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plan/DesignConfig.h"
#include "plan/GridValues.h"

// One point of a design: where it stands in the unit cube of the varied parameters, and its
// place in the design.
struct DesignPoint {
    // Sobol: A, B, ABi (A with its i-th parameter from B, i from 1), ABseed (A's parameters
    // with B's seeds) and dummy; Morris: "start" for a trajectory's first point, the
    // parameter its step moved, and "dummy" for its last point run again; Latin hypercube:
    // "lhs".
    std::string block;
    long long sample = 0;      // Sobol's base sample, Morris's trajectory, the hypercube's point
    // Per varied parameter, in [0, 1]; a Latin hypercube's point has the dummy's column last.
    std::vector<double> unit;
    // The point's run r takes the seed S + seedOffset + r, S the first seed (--seed): 0 for
    // the common seeds S … S+R-1 that grids and most points run.
    std::uint64_t seedOffset = 0;
};

// The points of a design, in their order, for R runs a point (analysis/Sampling.h and
// analysis/ScrambledSobol.h make them). Sobol's base sample j is the points of blocks A, B,
// AB1 … ABk, ABseed when the seed is a factor, and the dummy, one after another, their
// seeds as analysis/SaltelliRuns.h lays them out for sobolSeedStride(R) replicates: A and B
// the two halves of point j of the Sobol sequence Owen-scrambled by seed. The Latin
// hypercube and Morris's trajectories draw their random parts from seed; with the seed a
// factor, the hypercube's point j runs the seeds from S + R(j + 1).
std::vector<DesignPoint> designPoints(const DesignConfig& design, std::uint32_t seed,
                                      long long runs);

// The runs a point of a Sobol design with seeds of its own may grow to (--until-ci doubling
// the runs a point) keeping its seeds: with R >= 2 runs a point, the own seeds of two points
// are this far apart (R apart beyond it), so that the seeds S + offset + r of a point with R
// runs are the first R of its seeds with 2R. A design of one run a point has its own seeds
// one apart, as it always had: it never grows its runs.
constexpr long long grownRunsLimit = 1024;
long long sobolSeedStride(long long runs);

// The largest seed offset of the design's points: its runs take seeds up to
// S + that + R - 1.
std::uint64_t largestSeedOffset(const std::vector<DesignPoint>& points);

// The value a run takes at a unit coordinate, as a person writes it and as the run reads it:
// uniform over the range, or whole numbers low … high in equal parts for a count.
GridValue designValue(const DesignRange& range, double unit);
