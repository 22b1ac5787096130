#include "analysis/SobolIndices.h"

#include <limits>

namespace {

// S1 and ST of every parameter, in that order, from the samples that indices pick.
std::vector<double> indicesOf(const SaltelliOutputs& f, const std::vector<std::size_t>& indices) {
    const std::size_t k = f.ab.size();
    const auto n = static_cast<double>(indices.size());
    double sum = 0.0;
    for (std::size_t j : indices)
        sum += f.a[j] + f.b[j];
    const double mean = sum / (2.0 * n);
    double squares = 0.0;
    for (std::size_t j : indices)
        squares += (f.a[j] - mean) * (f.a[j] - mean) + (f.b[j] - mean) * (f.b[j] - mean);
    const double variance = squares / (2.0 * n);
    std::vector<double> values(2 * k, std::numeric_limits<double>::quiet_NaN());
    if (!(variance > 0.0))
        return values;
    for (std::size_t i = 0; i < k; ++i) {
        double first = 0.0;
        double total = 0.0;
        for (std::size_t j : indices) {
            const double change = f.ab[i][j] - f.a[j];
            first += f.b[j] * change;
            total += change * change;
        }
        values[i] = first / n / variance;
        values[k + i] = total / (2.0 * n) / variance;
    }
    return values;
}

}  // namespace

std::vector<SobolIndex> sobolIndices(const SaltelliOutputs& outputs,
                                     const BootstrapSettings& settings) {
    const std::size_t k = outputs.ab.size();
    const std::vector<Estimate> estimates = bootstrap(
        outputs.a.size(), 2 * k,
        [&](const std::vector<std::size_t>& indices) { return indicesOf(outputs, indices); },
        settings);
    std::vector<SobolIndex> indices(k);
    for (std::size_t i = 0; i < k; ++i)
        indices[i] = {estimates[i], estimates[k + i]};
    return indices;
}
