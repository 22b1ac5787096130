#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/SobolIndices.h"
#include "platform/Problem.h"

// The runs of a Saltelli design on a stochastic model, R runs a point. Base sample j holds
// the points, in this order: A, B, AB1 … ABk (A with its i-th parameter from B), ABseed when
// the seed is a factor (A's parameters run with B's seeds), and dummy (A's parameters run
// with seeds that no other point of the design takes: a parameter that changes nothing but,
// as any change to a chaotic run does, draws the run afresh).
enum class SeedScheme {
    // Run r of every point takes the seed S + r (common random numbers, as designs did):
    // the seeds are one set of R shared by all base samples.
    common,
    // Each base sample draws its own R seeds, run r of its A, B and every ABi taking the
    // same one: common random numbers within a base sample, independent draws between them.
    perSample,
    // The seed a factor like a parameter: A and the ABi take base sample j's seeds, B and
    // ABseed another R of their own.
    factor,
};

// Seeds, as offsets from the design's first seed S:
//   common:    A, B, ABi r;                              dummy R(1 + j) + r
//   perSample: A, B, ABi 2jR + r;                        dummy (2j + 1)R + r
//   factor:    A, ABi 3jR + r;  B, ABseed (3j + 1)R + r; dummy (3j + 2)R + r
// A grown design (more base samples) keeps the seeds of the ones it had.
struct SaltelliLayout {
    std::size_t parameters = 0;
    std::size_t replicates = 1;
    SeedScheme seeds = SeedScheme::common;

    std::size_t blocks() const { return parameters + (seeds == SeedScheme::factor ? 4 : 3); }
    // "A", "B", "AB1" … "ABk", "ABseed", "dummy": as design.csv names them.
    std::string blockName(std::size_t block) const;
    std::uint64_t seedOffset(std::size_t sample, std::size_t block, std::size_t replicate) const;
};

// One block of a Saltelli design's runs: [sample][replicate].
using SaltelliColumn = std::vector<std::vector<double>>;

// The runs, each point's as [replicate]. commonSeeds: replicate r ran the same seed at every
// base sample (SeedScheme::common); otherwise no seed is shared between base samples.
struct ReplicatedSaltelli {
    bool commonSeeds = true;
    SaltelliColumn a;
    SaltelliColumn b;
    std::vector<SaltelliColumn> ab;  // [parameter]
    SaltelliColumn abSeed;           // empty unless the seed is a factor
    SaltelliColumn dummy;
};

// Sorts a design's runs, [point][replicate] in the design's order, into their blocks. A base
// sample with any run without a value (NaN) is left out whole and counted in leftOut. The
// reason when the runs do not fit the layout (a partial base sample, a point with another
// number of runs); none when fine.
Problem groupSaltelliRuns(const std::vector<std::vector<double>>& runs,
                          const SaltelliLayout& layout, ReplicatedSaltelli& grouped,
                          long long& leftOut);

// Each point's mean over its runs, as a deterministic design's outputs: ab holds the
// parameters' columns, then ABseed's when the seed is a factor, then the dummy's.
SaltelliOutputs pointMeans(const ReplicatedSaltelli& runs);
