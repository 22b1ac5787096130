#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/SaltelliRuns.h"

// Stochastic test functions whose Sobol indices are known in closed form: Ishigami's function
// (a = 7, b = 0.1, inputs uniform on [-pi, pi]) of the first three unit inputs, a fourth input
// that the expected output ignores, and noise drawn from the seed.
using StochasticModel = std::function<double(const std::vector<double>& unit, std::uint64_t seed)>;

struct KnownStochastic {
    std::string label;
    StochasticModel model;
    std::size_t parameters = 0;
    // Shares of Var(Y) with the seed a factor.
    std::vector<double> first;
    std::vector<double> total;
    std::vector<double> withSeed;
    double seedFirst = 0.0;
    double seedTotal = 0.0;
    // Shares of Var(E[Y | parameters]).
    std::vector<double> meanFirst;
    std::vector<double> meanTotal;
    double noiseShare = 0.0;  // E[Var(Y | parameters)] / Var(Y)
};

// Ishigami plus sigma xi, xi of mean 0 and variance 1 drawn from the seed alone: the seed
// acts on its own, with no interaction.
KnownStochastic ishigamiWithNoise(double sigma);
// Ishigami plus (c + d x3) xi, x3 the third unit input: the noise's size depends on a
// parameter, so the seed interacts with it.
KnownStochastic ishigamiWithScaledNoise(double c, double d);
// Ishigami plus sigma xi, xi drawn afresh for every value of the inputs and seed, as a
// chaotic run is redrawn by any change: the noise is an interaction of every input with the
// seed, the inert fourth input's included.
KnownStochastic ishigamiWithChaos(double sigma);

// The runs of a Saltelli design of the layout on the model, [point][replicate] in the
// design's order, the base samples from the scrambled Sobol sequence of pointSeed, run r of
// a point taking seed firstSeed + the layout's offset.
std::vector<std::vector<double>> designRuns(const KnownStochastic& known,
                                            const SaltelliLayout& layout, std::size_t samples,
                                            std::uint64_t pointSeed, std::uint64_t firstSeed);
