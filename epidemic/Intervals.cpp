#include "epidemic/Intervals.h"

#include <gsl/gsl_statistics_double.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "epidemic/Epidemic.h"

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

IntervalDistribution distributionOf(std::vector<double> values, long long leftOutOpen,
                                    long long leftOutUndefined) {
    IntervalDistribution d;
    d.pairs = static_cast<long long>(values.size());
    d.leftOutOpen = leftOutOpen;
    d.leftOutUndefined = leftOutUndefined;
    if (values.empty()) {
        d.mean = d.sd = d.min = d.lowerQuartile = d.median = d.upperQuartile = d.max = none;
        return d;
    }
    std::sort(values.begin(), values.end());
    const double* data = values.data();
    const std::size_t n = values.size();
    d.mean = gsl_stats_mean(data, 1, n);
    d.sd = n > 1 ? gsl_stats_sd_m(data, 1, n, d.mean) : none;
    d.min = values.front();
    d.max = values.back();
    // GSL interpolates at (n - 1) p, as R's type 7 and numpy do.
    d.lowerQuartile = gsl_stats_quantile_from_sorted_data(data, 1, n, 0.25);
    d.median = gsl_stats_quantile_from_sorted_data(data, 1, n, 0.5);
    d.upperQuartile = gsl_stats_quantile_from_sorted_data(data, 1, n, 0.75);
    return d;
}

template <typename Interval>
IntervalDistribution distributionOf(const std::vector<IntervalPair>& pairs, Interval interval) {
    std::vector<double> values;
    long long open = 0, undefined = 0;
    for (const IntervalPair& pair : pairs) {
        const double value = interval(pair);
        if (std::isnan(value))
            ++undefined;
        else if (!pair.infectorClosed)
            ++open;
        else
            values.push_back(value);
    }
    return distributionOf(std::move(values), open, undefined);
}

}  // namespace

std::vector<IntervalPair> intervalPairsOf(const EpidemicTally& tally) {
    std::vector<IntervalPair> pairs;
    for (const std::uint32_t infected : tally.cases()) {
        const std::int64_t infector = tally.infectorOf(infected);
        if (infector < 0)
            continue;
        const auto zombie = static_cast<std::uint32_t>(infector);
        const int generation = tally.generationOf(zombie);
        if (generation < 0)
            continue;  // a zombie whose lineage the log did not show: no interval is known
        IntervalPair pair;
        pair.infector = zombie;
        pair.infected = infected;
        pair.infectorGeneration = generation;
        const bool index = tally.isIndex(zombie);
        pair.generationInterval =
            index ? none : tally.infectedAt(infected) - tally.infectedAt(zombie);
        const double infectorRose = index ? 0.0 : tally.roseAt(zombie);
        pair.serialInterval = tally.roseAt(infected) - infectorRose;
        pair.infectorClosed = !tally.open(zombie);
        pairs.push_back(pair);
    }
    return pairs;
}

IntervalDistribution generationIntervalDistribution(const std::vector<IntervalPair>& pairs) {
    return distributionOf(pairs, [](const IntervalPair& p) { return p.generationInterval; });
}

IntervalDistribution serialIntervalDistribution(const std::vector<IntervalPair>& pairs) {
    return distributionOf(pairs, [](const IntervalPair& p) { return p.serialInterval; });
}

std::vector<double> completeGenerationIntervals(const std::vector<IntervalPair>& pairs) {
    std::vector<double> values;
    for (const IntervalPair& pair : pairs) {
        if (pair.infectorClosed && !std::isnan(pair.generationInterval))
            values.push_back(pair.generationInterval);
    }
    return values;
}

DiscreteInterval discreteGenerationInterval(const EpidemicTally& tally,
                                            const std::vector<IntervalPair>& pairs) {
    const double width = tally.settings().binSeconds;
    DiscreteInterval interval;
    std::vector<long long> counts;
    for (const IntervalPair& pair : pairs) {
        if (!pair.infectorClosed || std::isnan(pair.generationInterval))
            continue;
        const auto binOf = [width](double time) {
            return static_cast<long long>(std::floor(time / width));
        };
        const long long k =
            binOf(tally.infectedAt(pair.infected)) - binOf(tally.infectedAt(pair.infector));
        if (k <= 0) {
            ++interval.leftOutSameBin;
            continue;
        }
        if (counts.size() <= static_cast<std::size_t>(k))
            counts.resize(static_cast<std::size_t>(k) + 1, 0);
        ++counts[static_cast<std::size_t>(k)];
        ++interval.pairs;
    }
    for (const long long count : counts)
        interval.w.push_back(static_cast<double>(count) / static_cast<double>(interval.pairs));
    return interval;
}
