#include "analysis/SobolIndices.h"

#include <limits>

#include "analysis/SaltelliSums.h"

namespace {

// A deterministic design's outputs as runs: one replicate a point.
SaltelliColumn columnOf(const std::vector<double>& outputs) {
    SaltelliColumn column;
    for (double output : outputs)
        column.push_back({output});
    return column;
}

}  // namespace

std::vector<SobolIndex> sobolIndices(const SaltelliOutputs& outputs,
                                     const BootstrapSettings& settings) {
    const std::size_t k = outputs.ab.size();
    const SaltelliColumn a = columnOf(outputs.a);
    const SaltelliColumn b = columnOf(outputs.b);
    std::vector<SaltelliColumn> ab;
    for (const std::vector<double>& column : outputs.ab)
        ab.push_back(columnOf(column));
    const std::vector<Estimate> estimates = bootstrap(
        outputs.a.size(), 2 * k,
        [&](const std::vector<std::size_t>& indices) {
            const SaltelliSums sums(a, b, indices, 0.0);
            std::vector<double> values(2 * k, std::numeric_limits<double>::quiet_NaN());
            if (!(sums.variance() > 0.0))
                return values;
            for (std::size_t i = 0; i < k; ++i) {
                values[i] = sums.first(ab[i]);
                values[k + i] = sums.total(a, ab[i]);
            }
            return values;
        },
        settings);
    std::vector<SobolIndex> indices(k);
    for (std::size_t i = 0; i < k; ++i)
        indices[i] = {estimates[i], estimates[k + i]};
    return indices;
}
