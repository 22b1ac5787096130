#pragma once

#include <cstddef>
#include <vector>

// A symmetric matrix of order n, row-major, factored as L L^T with L lower triangular (the
// Cholesky factorisation). A few dozen rows at most here: correlation matrices of a
// design's parameters. False, and the matrix left partly overwritten, when it is not
// positive definite (a constant column, two columns in a fixed relation).
bool choleskyFactor(std::vector<double>& matrix, std::size_t n);

// Solves L z = x for z in place, L the lower factor.
void solveLower(const std::vector<double>& lower, std::size_t n, std::vector<double>& x);

// The inverse of a symmetric positive definite matrix; empty when it is not one.
std::vector<double> symmetricInverse(std::vector<double> matrix, std::size_t n);
