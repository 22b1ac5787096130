#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "epidemic/Growth.h"
#include "epidemic/Intervals.h"
#include "epidemic/Reproduction.h"
#include "run/RunEvents.h"

// How the measures are taken.
struct EpidemicSettings {
    double binSeconds = 1.0;  // the width of a time bin of the epidemic curve
    // The doubling time of all infections is fitted over the bins up to peak incidence, when
    // they are at least this many.
    int fitBinsAtLeast = 3;
    // The peak is taken on the incidence averaged over this many bins centred on each (odd).
    int peakSmoothingBins = 11;
    // The growth of the infections by risen zombies is fitted only over a window holding at
    // least this many of them, in at least fitBinsAtLeast bins.
    long long growthFitInfectionsAtLeast = 10;
};

// One generation of zombies: the starting ones are generation 0, a risen zombie is its
// infector's generation plus one.
struct Generation {
    long long zombies = 0;
    // Not destroyed while humans are left at the end: their count may still grow. A zombie
    // that outlived every human is not open: with nobody left, nobody is born or infected.
    long long open = 0;
    long long infections = 0;  // by all of them
    long long finished = 0;    // destroyed, their count final
    long long finishedInfections = 0;

    // Infections per zombie, those still open counted with what they did so far: a lower
    // bound while any is open.
    double r() const;
    // Infections per destroyed zombie; NaN when none was destroyed.
    double rFinished() const;
};

// One bin of the epidemic curve: the events in [start, start + width).
struct CurveBin {
    double start = 0.0;
    long long infections = 0;
    long long infectionsByRisen = 0;  // those whose infector is not a starting zombie
    long long risings = 0;
    long long zombieDeaths = 0;
};

// The epidemic a run's events describe. Intervals are NaN when no pair was seen.
struct EpidemicMeasures {
    std::vector<Generation> generations;
    // Mean infections by a starting (index) zombie, generations[0].r(): bounded by the humans
    // the index zombies share, so not a threshold quantity (see basicReproduction).
    double rIndex = 0.0;
    long long rIndexActive = 0;  // index zombies whose count is still open
    BasicReproduction basicReproduction;
    GrowthBasedReproduction growthBasedReproduction;
    // Over the complete transmission pairs, with those left out counted (Intervals.h).
    IntervalDistribution generationIntervals;
    IntervalDistribution serialIntervals;
    // The mean over every pair whose infector was once a human, open or not, as the measures'
    // table prints it today.
    double generationInterval = 0.0;
    long long generationPairs = 0;
    double serialInterval = 0.0;  // mean, infector's rising to its victim's zombie's rising
    long long serialPairs = 0;
    long long infections = 0;
    long long startingHumans = 0;
    long long startingHumansInfected = 0;
    long long humansEverAlive = 0;  // the starting humans and the newborns
    // The share of the starting humans (the initially susceptible) who were infected.
    double attackRate = 0.0;
    double attackRateAll = 0.0;  // infections over humans ever alive
    double peakTime = 0.0;       // the start of the first bin with the most infections
    double peakIncidence = 0.0;  // its infections per second
    SmoothedPeak peak;           // the peak of the smoothed incidence
    double doublingTime = 0.0;   // of all infections; NaN without a fit, or when it does not grow
    long long doublingBins = 0;  // the bins it was fitted over
    // The growth of the infections made by risen zombies, where transmission runs through
    // the chains rather than the starting zombies' parallel kills.
    GrowthFit growth;
    std::vector<CurveBin> curve;
    double binSeconds = 0.0;  // the curve's bins' width
};

// Who infected whom: a risen zombie and the zombie that infected the human it rose from.
struct TransmissionLink {
    std::uint32_t infector = 0;
    std::uint32_t zombie = 0;
    std::uint32_t human = 0;  // the human it rose from
    int generation = 0;       // the risen zombie's
};

// Follows a run's events from its start and keeps what the measures need: for each agent
// its generation, when it was infected, rose and was destroyed, and whom it infected. Agents
// are the places in the world's list; the starting zombies come first, then the starting
// humans.
class EpidemicTally {
public:
    EpidemicTally(int startingZombies, int startingHumans,
                  const EpidemicSettings& settings = EpidemicSettings());

    void add(const RunEvent& event);

    // The measures at the end of the events added so far.
    EpidemicMeasures measures() const;

    // The infection chains, in the order the zombies rose.
    const std::vector<TransmissionLink>& links() const { return links_; }
    // The epidemic curve so far.
    const std::vector<CurveBin>& curve() const { return curve_; }
    // The infected humans, in the order they were infected.
    const std::vector<std::uint32_t>& cases() const { return cases_; }
    const EpidemicSettings& settings() const { return settings_; }
    int startingZombies() const { return startingZombies_; }
    int startingHumans() const { return startingHumans_; }
    bool isIndex(std::uint32_t agent) const {
        return agent < static_cast<std::uint32_t>(startingZombies_);
    }
    // The zombie's generation; -1 for an agent that is not a known zombie.
    int generationOf(std::uint32_t agent) const;
    bool destroyed(std::uint32_t agent) const;
    long long infectionsBy(std::uint32_t agent) const;
    // The zombie whose hit killed a human, or, for a risen zombie, the zombie that killed the
    // human it rose from; -1 when the log did not see it.
    std::int64_t infectorOf(std::uint32_t agent) const;
    // The humans a zombie killed, in the order they were killed.
    std::vector<std::uint32_t> victimsOf(std::uint32_t zombie) const;
    // A human's infection, or a risen zombie's human's; NaN when not seen.
    double infectedAt(std::uint32_t agent) const;
    // When a risen zombie rose, or the zombie of a dead human; NaN when it has not.
    double roseAt(std::uint32_t agent) const;
    // When a zombie, or a dead human's zombie, was destroyed; NaN when it was not.
    double destroyedAt(std::uint32_t agent) const;
    // A dead human's zombie, a risen zombie's human; -1 when there is none (yet).
    std::int64_t zombieOf(std::uint32_t human) const;
    std::int64_t humanOf(std::uint32_t zombie) const;
    // Where a human was infected (x, y); NaN for an agent never infected.
    float infectedX(std::uint32_t agent) const;
    float infectedY(std::uint32_t agent) const;
    // Whether humans are still alive at the end of the events: while they are, a zombie not
    // destroyed may infect more and a dead human's zombie is still to rise and infect.
    bool humansRemain() const { return livingHumans_ > 0; }
    // When the last human died; NaN while some are left.
    double humansGoneAt() const { return humansGoneAt_; }
    // Whether the count of infections that the zombie (or a dead human's zombie to come) will
    // make is still open: not destroyed while humans remain.
    bool open(std::uint32_t agent) const;
    // The time of the last event added; 0 without events.
    double lastEventTime() const { return lastEventTime_; }

private:
    struct Record {
        int generation = -1;         // a zombie's
        std::int64_t infector = -1;  // the zombie whose hit killed it, or its human
        std::int64_t zombie = -1;    // a dead human's zombie
        std::int64_t human = -1;     // a risen zombie's human
        double infectedAt = -1.0;    // a human's death; a risen zombie's human's
        double roseAt = -1.0;        // a risen zombie's, and its human's
        double destroyedAt = -1.0;   // a zombie's
        float x = 0.0f;              // where a human was infected
        float y = 0.0f;
        long long infections = 0;
        bool destroyed = false;
    };
    Record& at(std::uint32_t agent);
    const Record* find(std::uint32_t agent) const;
    CurveBin& binAt(double time);
    GrowthFit growthOfRisen(const std::vector<double>& byRisen) const;

    EpidemicSettings settings_;
    int startingZombies_;
    int startingHumans_;
    std::vector<Record> records_;
    std::vector<CurveBin> curve_;
    std::vector<TransmissionLink> links_;
    std::vector<std::uint32_t> cases_;
    long long infections_ = 0;
    long long births_ = 0;
    long long livingHumans_;
    double humansGoneAt_;
    double lastEventTime_ = 0.0;
    double generationSum_ = 0.0;
    long long generationPairs_ = 0;
    double serialSum_ = 0.0;
    long long serialPairs_ = 0;
};
