#pragma once

#include <cstdint>
#include <vector>

class EpidemicTally;

// One transmission: a zombie (the infector) killed a human (the case). The generation
// interval runs from the infector's own infection to the case's; the serial interval from the
// infector's rising to the case's zombie's rising. A starting zombie was never infected, so
// its pairs have no generation interval; it was infectious from the start, which the serial
// interval takes as its rising (time 0).
struct IntervalPair {
    std::uint32_t infector = 0;
    std::uint32_t infected = 0;       // the case, a human's place
    int infectorGeneration = 0;       // -1 when the log did not show its lineage
    double generationInterval = 0.0;  // NaN for a starting infector
    double serialInterval = 0.0;      // NaN while the case has not risen
    // The infector's infectious period has ended: it was destroyed, or no human is left for
    // it. Only then are all its pairs seen; an open infector's pairs so far are the early
    // ones, and would shorten the intervals (right truncation).
    bool infectorClosed = false;
};

// Every transmission whose infector's lineage the log shows, in the order of the infections.
std::vector<IntervalPair> intervalPairsOf(const EpidemicTally& tally);

// An interval's distribution over the complete pairs (infector closed, interval defined),
// with the pairs left out by reason. Quantiles as R's type 7 and numpy's default; NaN
// without pairs.
struct IntervalDistribution {
    long long pairs = 0;             // used
    long long leftOutOpen = 0;       // the infector may still infect: right-truncated
    long long leftOutUndefined = 0;  // no interval: a starting infector (generation), a case
                                     // not yet risen (serial)
    double mean = 0.0;
    double sd = 0.0;  // with n - 1
    double min = 0.0;
    double lowerQuartile = 0.0;
    double median = 0.0;
    double upperQuartile = 0.0;
    double max = 0.0;
};

IntervalDistribution generationIntervalDistribution(const std::vector<IntervalPair>& pairs);
IntervalDistribution serialIntervalDistribution(const std::vector<IntervalPair>& pairs);

// The complete generation intervals themselves.
std::vector<double> completeGenerationIntervals(const std::vector<IntervalPair>& pairs);

// The distribution of the complete generation intervals counted in bins, as the renewal
// equation on binned incidence takes it: w[k] is the share of pairs whose case was infected k
// bins after its infector (bins of binSeconds from time 0). Pairs within one bin (k = 0)
// cannot enter it (an infection does not cause another in its own bin) and are left out and
// counted. Empty without pairs.
struct DiscreteInterval {
    std::vector<double> w;
    long long pairs = 0;
    long long leftOutSameBin = 0;
};
DiscreteInterval discreteGenerationInterval(const EpidemicTally& tally,
                                            const std::vector<IntervalPair>& pairs);
