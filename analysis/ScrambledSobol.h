#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// GSL's Sobol sequence holds 40 dimensions.
constexpr int mostSobolDimensions = 40;

// The first count points of Sobol's sequence in [0, 1)^dimensions (GSL's direction numbers,
// Bratley and Fox 1988), its all-zero point first, every coordinate scrambled by Owen's
// nested uniform scrambling (Owen 1995), keyed by seed: each binary digit of a coordinate
// is flipped or not by a coin that depends on the digits before it, the coins drawn from a
// hash of the seed, the dimension and those digits (as Burley 2020 does), and the digits
// past GSL's thirty drawn uniformly. Scrambling keeps the sequence's balance: with count a
// power of two, every dimension's [0, 1) cut into count equal strata holds one point in
// each, and so every elementary box of the net; and no point sits on the corner or the
// centre the unscrambled sequence starts with (Owen 2020 on why its first point must not
// simply be dropped). The first n points of a longer run are the n points. Empty when
// dimensions is outside 1 … mostSobolDimensions.
std::vector<std::vector<double>> scrambledSobol(int dimensions, std::size_t count,
                                                std::uint64_t seed);

// Saltelli's base samples from the scrambled sequence in 2k dimensions: sample j's A is the
// first k coordinates of point j, its B the next k. [sample][parameter].
struct SaltelliBase {
    std::vector<std::vector<double>> a;
    std::vector<std::vector<double>> b;
};
SaltelliBase saltelliBase(std::size_t parameters, std::size_t samples, std::uint64_t seed);
