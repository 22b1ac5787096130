#pragma once

#include <cstdint>
#include <vector>

#include "run/RunEvents.h"

// How the measures are taken.
struct EpidemicSettings {
    double binSeconds = 1.0;  // the width of a time bin of the epidemic curve
    // The doubling time is fitted over the bins up to peak incidence, when they are at least
    // this many.
    int fitBinsAtLeast = 3;
};

// One generation of zombies: the starting ones are generation 0, a risen zombie is its
// infector's generation plus one.
struct Generation {
    long long zombies = 0;
    long long active = 0;      // still not destroyed at the end: their count may still grow
    long long infections = 0;  // by all of them
    long long finished = 0;    // destroyed, their count final
    long long finishedInfections = 0;

    // Infections per zombie, those still active counted with what they did so far: a lower
    // bound while any is active.
    double r() const;
    // Infections per destroyed zombie; NaN when none was destroyed.
    double rFinished() const;
};

// One bin of the epidemic curve: the events in [start, start + width).
struct CurveBin {
    double start = 0.0;
    long long infections = 0;
    long long risings = 0;
    long long zombieDeaths = 0;
};

// The epidemic a run's events describe. Intervals are NaN when no pair was seen.
struct EpidemicMeasures {
    std::vector<Generation> generations;
    double r0 = 0.0;                  // generations[0].r(): mean infections by a starting zombie
    long long r0Active = 0;           // starting zombies still active, whose count may still grow
    double generationInterval = 0.0;  // mean, infector's infection to its victim's
    long long generationPairs = 0;
    double serialInterval = 0.0;  // mean, infector's rising to its victim's zombie's rising
    long long serialPairs = 0;
    long long infections = 0;
    long long humansEverAlive = 0;  // the starting humans and the newborns
    double attackRate = 0.0;        // infections over humans ever alive
    double peakTime = 0.0;          // the start of the bin with the most infections
    double peakIncidence = 0.0;     // its infections per second
    double doublingTime = 0.0;      // NaN without a fit, or when it does not grow
    long long doublingBins = 0;     // the bins it was fitted over
    std::vector<CurveBin> curve;
};

// Who infected whom: a risen zombie and the zombie that infected the human it rose from.
struct TransmissionLink {
    std::uint32_t infector = 0;
    std::uint32_t zombie = 0;
    std::uint32_t human = 0;  // the human it rose from
    int generation = 0;       // the risen zombie's
};

// Follows a run's events from its start and keeps what the measures need: for each agent
// its generation, when it was infected and rose, and whom it infected. Agents are the
// places in the world's list; the starting zombies come first.
class EpidemicTally {
public:
    EpidemicTally(int startingZombies, int startingHumans,
                  const EpidemicSettings& settings = EpidemicSettings());

    void add(const RunEvent& event);

    // The measures at the end of the events added so far.
    EpidemicMeasures measures() const;

    // The infection chains, in the order the zombies rose.
    const std::vector<TransmissionLink>& links() const { return links_; }
    int startingZombies() const { return startingZombies_; }
    // The zombie's generation; -1 for an agent that is not a known zombie.
    int generationOf(std::uint32_t agent) const;
    bool destroyed(std::uint32_t agent) const;
    long long infectionsBy(std::uint32_t agent) const;
    // The zombie whose hit killed a human, or, for a risen zombie, the zombie that killed the
    // human it rose from; -1 when the log did not see it.
    std::int64_t infectorOf(std::uint32_t agent) const;
    // The humans a zombie killed, in the order it killed them.
    std::vector<std::uint32_t> victimsOf(std::uint32_t zombie) const;

private:
    struct Record {
        int generation = -1;         // a zombie's
        std::int64_t infector = -1;  // the zombie whose hit killed it, or its human
        double infectedAt = -1.0;    // a human's death; a risen zombie's human's
        double roseAt = -1.0;        // a risen zombie's
        long long infections = 0;
        bool destroyed = false;
    };
    Record& at(std::uint32_t agent);
    CurveBin& binAt(double time);

    EpidemicSettings settings_;
    int startingZombies_;
    int startingHumans_;
    std::vector<Record> records_;
    std::vector<CurveBin> curve_;
    std::vector<TransmissionLink> links_;
    long long infections_ = 0;
    long long births_ = 0;
    double generationSum_ = 0.0;
    long long generationPairs_ = 0;
    double serialSum_ = 0.0;
    long long serialPairs_ = 0;
};
