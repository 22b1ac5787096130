#include "analysis/SaltelliRuns.h"

#include <cmath>

namespace {

double meanOf(const std::vector<double>& runs) {
    double sum = 0.0;
    for (double run : runs)
        sum += run;
    return sum / static_cast<double>(runs.size());
}

std::vector<double> meansOf(const SaltelliColumn& points) {
    std::vector<double> means;
    for (const std::vector<double>& runs : points)
        means.push_back(meanOf(runs));
    return means;
}

}  // namespace

std::string SaltelliLayout::blockName(std::size_t block) const {
    if (block == 0)
        return "A";
    if (block == 1)
        return "B";
    if (block < parameters + 2)
        return "AB" + std::to_string(block - 1);
    if (seeds == SeedScheme::factor && block == parameters + 2)
        return "ABseed";
    return "dummy";
}

std::uint64_t SaltelliLayout::seedOffset(std::size_t sample, std::size_t block,
                                         std::size_t replicate) const {
    const std::uint64_t r = replicates;
    const std::uint64_t j = sample;
    const bool dummy = block + 1 == blocks();
    switch (seeds) {
        case SeedScheme::common:
            return (dummy ? r * (1 + j) : 0) + replicate;
        case SeedScheme::perSample:
            return (2 * j + (dummy ? 1 : 0)) * r + replicate;
        case SeedScheme::factor:
            break;
    }
    const bool fromB = block == 1 || block == parameters + 2;
    return (3 * j + (dummy ? 2 : fromB ? 1 : 0)) * r + replicate;
}

Problem groupSaltelliRuns(const std::vector<std::vector<double>>& runs,
                          const SaltelliLayout& layout, ReplicatedSaltelli& grouped,
                          long long& leftOut) {
    const std::size_t width = layout.blocks();
    const std::size_t k = layout.parameters;
    if (layout.replicates == 0 || runs.size() % width != 0)
        return std::to_string(runs.size()) + " points are not whole base samples of " +
               std::to_string(width) + " points";
    grouped = ReplicatedSaltelli{};
    grouped.commonSeeds = layout.seeds == SeedScheme::common;
    grouped.ab.resize(k);
    leftOut = 0;
    for (std::size_t start = 0; start < runs.size(); start += width) {
        bool whole = true;
        for (std::size_t block = 0; block < width; ++block) {
            const std::vector<double>& point = runs[start + block];
            if (point.size() != layout.replicates)
                return "point " + std::to_string(start + block) + " has " +
                       std::to_string(point.size()) + " runs, not " +
                       std::to_string(layout.replicates);
            for (double run : point)
                whole = whole && !std::isnan(run);
        }
        if (!whole) {
            ++leftOut;
            continue;
        }
        grouped.a.push_back(runs[start]);
        grouped.b.push_back(runs[start + 1]);
        for (std::size_t i = 0; i < k; ++i)
            grouped.ab[i].push_back(runs[start + 2 + i]);
        if (layout.seeds == SeedScheme::factor)
            grouped.abSeed.push_back(runs[start + 2 + k]);
        grouped.dummy.push_back(runs[start + width - 1]);
    }
    return "";
}

SaltelliOutputs pointMeans(const ReplicatedSaltelli& runs) {
    SaltelliOutputs means{meansOf(runs.a), meansOf(runs.b), {}};
    for (const SaltelliColumn& column : runs.ab)
        means.ab.push_back(meansOf(column));
    if (!runs.abSeed.empty())
        means.ab.push_back(meansOf(runs.abSeed));
    means.ab.push_back(meansOf(runs.dummy));
    return means;
}
