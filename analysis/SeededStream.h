#pragma once

#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

// A small seeded stream of numbers (SplitMix64), the same on every machine and compiler:
// what a bootstrap resamples with and what a design draws its random parts from, so that the
// same seed gives the same bytes everywhere (the standard library's distributions differ
// between implementations).
class SeededStream {
public:
    explicit SeededStream(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1), in 53 bits.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // Uniform in 0 … count-1; the bias of the modulo is below 2^-40 for any count used here.
    std::uint64_t below(std::uint64_t count) { return next() % count; }
    // A random order of 0 … count-1 (Fisher-Yates).
    std::vector<std::size_t> permutation(std::size_t count) {
        std::vector<std::size_t> order(count);
        std::iota(order.begin(), order.end(), std::size_t{0});
        for (std::size_t i = count; i > 1; --i)
            std::swap(order[i - 1], order[static_cast<std::size_t>(below(i))]);
        return order;
    }

private:
    std::uint64_t state_;
};
