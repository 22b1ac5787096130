#pragma once

#include <cstddef>
#include <vector>

#include "analysis/SeededStream.h"

// A Latin hypercube of n points in [0, 1)^columns, [column][point]: each column's [0, 1) cut
// into n equal strata, each stratum taken by one point at a random place in it, the columns
// then paired by Iman and Conover's reordering (reducedRankCorrelation) so that no two are
// rank-correlated by chance more than the reordering can help; everything drawn from stream.
// A design adds one column more than it varies, the dummy, which no run reads: its
// coefficients are those of a parameter that changes nothing.
std::vector<std::vector<double>> latinHypercube(std::size_t points, std::size_t columns,
                                                SeededStream& stream);
