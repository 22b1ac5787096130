#pragma once

#include <string>
#include <vector>

#include "analysis/Bootstrap.h"
#include "analysis/SaltelliRuns.h"
#include "analysis/SobolIndices.h"
#include "platform/Problem.h"

// Sobol indices of a single run's outcome with the run's seed as one more input factor
// (Iooss and Ribatet 2009; Zhu and Sudret 2021): every index a share of the same variance,
// that of single runs over the parameters' ranges and the seeds. Each replicate of a base
// sample is one more Saltelli sample (A, B and ABi with their own seeds, ABseed with A's
// parameters and B's seeds), so that f(A) - f(ABseed) shows the seed alone.
//
// On a chaotic model any change to a parameter, however small, draws the run afresh: its
// total index then holds its interactions with the seed, which say that the parameter
// changes the run, not that it changes the outcome's distribution. The two are told apart:
// the terms of a parameter's total index that hold the seed (withSeed) are its total plus the
// seed's total less the total of the two together, the last Jansen's half mean of
// (f(ABi) - f(ABseed))^2, the two columns differing in just those two inputs; the rest
// (withoutSeed, the total of the pair less the seed's) is the parameter's total effect on
// the expected outcome, E[Y | parameters], still over the single run's variance.
struct SeedFactorIndex {
    Estimate first;        // S1
    Estimate total;        // ST
    Estimate withSeed;     // the part of ST in interactions with the seed
    Estimate withoutSeed;  // ST - withSeed
};

struct SeedFactorIndices {
    std::vector<SeedFactorIndex> parameters;  // in the design's order
    SobolIndex seed;  // the dice's own S1 and ST; ST is the noise share E[Var(Y|X)] / Var(Y)
    // The dummy, A's parameters with fresh seeds: the indices of a parameter that changes
    // nothing but draws the run afresh. Its first and withoutSeed are 0 but for the design's
    // noise; its total and withSeed are the noise share.
    SeedFactorIndex dummy;
    Estimate firstSum;  // the parameters' S1 and the seed's together: at most 1
};

// The indices of a design whose seed is varied, base samples resampled whole for the
// intervals (one resample for every index, so that sums and differences hold in each). The
// reason when the design did not vary the seed; none when fine. An output without
// variance gives NaN.
Problem seedFactorIndices(const ReplicatedSaltelli& runs, SeedFactorIndices& indices,
                          const BootstrapSettings& settings = {});
