#include "analysis/LatinHypercube.h"

#include "analysis/ImanConover.h"

std::vector<std::vector<double>> latinHypercube(std::size_t points, std::size_t columns,
                                                SeededStream& stream) {
    std::vector<std::vector<double>> design;
    for (std::size_t c = 0; c < columns; ++c) {
        const std::vector<std::size_t> strata = stream.permutation(points);
        std::vector<double> column;
        for (std::size_t p = 0; p < points; ++p)
            column.push_back((static_cast<double>(strata[p]) + stream.uniform()) /
                             static_cast<double>(points));
        design.push_back(column);
    }
    return reducedRankCorrelation(design, stream);
}
