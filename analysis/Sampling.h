#pragma once

#include <cstddef>
#include <vector>

#include "analysis/SeededStream.h"

// The points of sampling designs in the unit cube, every coordinate in [0, 1]: the sequence
// and the random draws that a design's points are made of. The random parts come from a
// SeededStream, so that the same seed gives the same points on every machine.

// The first count points of GSL's Sobol sequence in that many dimensions: (0.5, …, 0.5),
// (0.75, 0.25, …) and on, the all-zero corner not among them.
std::vector<std::vector<double>> sobolSequence(int dimensions, long long count);

// Saltelli's scheme on the Sobol sequence in 2k dimensions for k parameters: base sample j
// gives the k + 2 points A_j (the first k coordinates of the sequence's point j), B_j (its
// other k) and AB_i,j for i = 1 … k (A_j with its i-th coordinate from B_j), in that order.
std::vector<std::vector<double>> saltelliPoints(std::size_t dimensions, long long samples);

// A point of a Morris trajectory: where it stands, and the dimension its step moved.
struct MorrisPoint {
    static constexpr std::size_t start = static_cast<std::size_t>(-1);  // the first point
    std::size_t moved = start;
    std::vector<double> unit;
};

// One of Morris's trajectories on a grid of levels (even) per dimension, dimensions + 1
// points: it starts at a random level of every dimension and moves one dimension at a time,
// in a random order, by half the levels (Morris's delta = p / (2(p-1))): up from the lower
// half, down from the upper, so that every step stays in the cube.
std::vector<MorrisPoint> morrisTrajectory(std::size_t dimensions, long long levels,
                                          SeededStream& stream);
