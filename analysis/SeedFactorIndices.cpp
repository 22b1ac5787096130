#include "analysis/SeedFactorIndices.h"

#include <limits>

#include "analysis/SaltelliSums.h"

namespace {

// Per column (the parameters', then the dummy's) its S1, ST, withSeed and withoutSeed; then
// the seed's S1 and ST; then the sum of the first-order indices.
std::vector<double> indicesOf(const ReplicatedSaltelli& runs, const std::vector<std::size_t>& picked,
                              double center) {
    const std::size_t k = runs.ab.size();
    std::vector<double> values(4 * (k + 1) + 3, std::numeric_limits<double>::quiet_NaN());
    const SaltelliSums sums(runs.a, runs.b, picked, center);
    if (!(sums.variance() > 0.0))
        return values;
    const double seedFirst = sums.first(runs.abSeed);
    const double seedTotal = sums.total(runs.a, runs.abSeed);
    double firstSum = seedFirst;
    for (std::size_t c = 0; c <= k; ++c) {
        const SaltelliColumn& column = c < k ? runs.ab[c] : runs.dummy;
        const double total = sums.total(runs.a, column);
        const double pair = sums.total(column, runs.abSeed);
        values[4 * c] = sums.first(column);
        values[4 * c + 1] = total;
        values[4 * c + 2] = total + seedTotal - pair;
        values[4 * c + 3] = pair - seedTotal;
        if (c < k)
            firstSum += values[4 * c];
    }
    values[4 * (k + 1)] = seedFirst;
    values[4 * (k + 1) + 1] = seedTotal;
    values[4 * (k + 1) + 2] = firstSum;
    return values;
}

SeedFactorIndex indexAt(const std::vector<Estimate>& estimates, std::size_t column) {
    return {estimates[4 * column], estimates[4 * column + 1], estimates[4 * column + 2],
            estimates[4 * column + 3]};
}

}  // namespace

Problem seedFactorIndices(const ReplicatedSaltelli& runs, SeedFactorIndices& indices,
                          const BootstrapSettings& settings) {
    if (runs.commonSeeds || runs.abSeed.size() != runs.a.size())
        return "the seed's indices need a design that varies the seed";
    const std::size_t k = runs.ab.size();
    const double center = saltelliCenter(runs.a, runs.b);
    const std::vector<Estimate> estimates = bootstrap(
        runs.a.size(), 4 * (k + 1) + 3,
        [&](const std::vector<std::size_t>& picked) { return indicesOf(runs, picked, center); },
        settings);
    indices.parameters.clear();
    for (std::size_t i = 0; i < k; ++i)
        indices.parameters.push_back(indexAt(estimates, i));
    indices.dummy = indexAt(estimates, k);
    indices.seed = {estimates[4 * (k + 1)], estimates[4 * (k + 1) + 1]};
    indices.firstSum = estimates[4 * (k + 1) + 2];
    return "";
}
