#include "analysis/ScrambledSobol.h"

#include <gsl/gsl_qrng.h>

namespace {

// GSL's Sobol coordinates are multiples of 2^-30.
constexpr int digits = 30;

// SplitMix64's finaliser: a 64-bit hash in which every input bit moves every output bit.
std::uint64_t mixed(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// One coordinate, x its 30 binary digits, scrambled: the digit at depth d is flipped by the
// coin of the tree node its first d digits lead to (node 2^d + those digits).
double scrambled(std::uint32_t x, std::uint64_t key) {
    std::uint32_t y = 0;
    for (int depth = 0; depth < digits; ++depth) {
        const std::uint64_t node = (std::uint64_t{1} << depth) | (x >> (digits - depth));
        const std::uint32_t flip = static_cast<std::uint32_t>(mixed(key ^ mixed(node)) & 1u);
        const int at = digits - 1 - depth;
        y |= (((x >> at) & 1u) ^ flip) << at;
    }
    // The digits below GSL's, uniform: 22 more, so that the sum stays exact and below 1.
    const std::uint64_t tail = mixed(key ^ mixed((std::uint64_t{1} << 40) | x)) >> 42;
    return (static_cast<double>(y) + static_cast<double>(tail) * 0x1.0p-22) * 0x1.0p-30;
}

}  // namespace

std::vector<std::vector<double>> scrambledSobol(int dimensions, std::size_t count,
                                                std::uint64_t seed) {
    if (dimensions < 1 || dimensions > mostSobolDimensions)
        return {};
    const auto d = static_cast<std::size_t>(dimensions);
    std::vector<std::uint64_t> keys(d);
    for (std::size_t i = 0; i < d; ++i)
        keys[i] = mixed(seed ^ mixed(0x5b0b5eedULL + i));
    gsl_qrng* generator = gsl_qrng_alloc(gsl_qrng_sobol, static_cast<unsigned>(dimensions));
    std::vector<double> point(d, 0.0);  // the sequence's zero point, which GSL skips
    std::vector<std::vector<double>> points;
    for (std::size_t j = 0; j < count; ++j) {
        if (j > 0)
            gsl_qrng_get(generator, point.data());
        std::vector<double> one(d);
        for (std::size_t i = 0; i < d; ++i)
            one[i] = scrambled(static_cast<std::uint32_t>(point[i] * 0x1.0p30), keys[i]);
        points.push_back(one);
    }
    gsl_qrng_free(generator);
    return points;
}

SaltelliBase saltelliBase(std::size_t parameters, std::size_t samples, std::uint64_t seed) {
    SaltelliBase base;
    const auto k = static_cast<std::ptrdiff_t>(parameters);
    for (const std::vector<double>& x :
         scrambledSobol(static_cast<int>(2 * parameters), samples, seed)) {
        base.a.emplace_back(x.begin(), x.begin() + k);
        base.b.emplace_back(x.begin() + k, x.end());
    }
    return base;
}
