#include "analysis/Statistics.h"

#include <algorithm>
#include <cmath>

namespace {

// The standard normal quantile of 0.975.
constexpr double z95 = 1.959963984540054;

}  // namespace

double quantileOfSorted(const std::vector<double>& sorted, double p) {
    const double position = p * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double fraction = position - static_cast<double>(below);
    // Unbounded values rank above every finite one: a quantile on or next to one is
    // unbounded too, and two of them are not subtracted (inf - inf is NaN).
    if (fraction == 0.0 || sorted[above] == sorted[below])
        return sorted[below];
    return sorted[below] + fraction * (sorted[above] - sorted[below]);
}

Interval wilsonInterval(long long successes, long long trials) {
    const auto n = static_cast<double>(trials);
    const double share = static_cast<double>(successes) / n;
    const double z2 = z95 * z95;
    const double centre = (share + z2 / (2.0 * n)) / (1.0 + z2 / n);
    const double half =
        z95 * std::sqrt(share * (1.0 - share) / n + z2 / (4.0 * n * n)) / (1.0 + z2 / n);
    // At none or all successes the bound is exactly 0 or 1, which rounding would miss.
    return {successes == 0 ? 0.0 : std::max(0.0, centre - half),
            successes == trials ? 1.0 : std::min(1.0, centre + half)};
}

Quartiles quartilesOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {quantileOfSorted(values, 0.25), quantileOfSorted(values, 0.5),
            quantileOfSorted(values, 0.75)};
}
