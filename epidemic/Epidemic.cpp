#include "epidemic/Epidemic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

double meanOf(double sum, long long count) {
    return count > 0 ? sum / static_cast<double>(count) : none;
}

// The least-squares slope of ln(cumulative infections) at the ends of the bins from the
// first infection to the peak: the early exponential growth rate. NaN for fewer than
// `atLeast` bins.
double growthRate(const std::vector<CurveBin>& curve, std::size_t peak, double width, int atLeast,
                  long long& bins) {
    double sumT = 0.0, sumY = 0.0, sumTT = 0.0, sumTY = 0.0;
    long long cumulative = 0;
    bins = 0;
    for (std::size_t i = 0; i <= peak && i < curve.size(); ++i) {
        cumulative += curve[i].infections;
        if (cumulative == 0)
            continue;
        const double t = curve[i].start + width;
        const double y = std::log(static_cast<double>(cumulative));
        sumT += t;
        sumY += y;
        sumTT += t * t;
        sumTY += t * y;
        ++bins;
    }
    const double n = static_cast<double>(bins);
    const double spread = n * sumTT - sumT * sumT;
    if (bins < atLeast || !(spread > 0.0))
        return none;
    return (n * sumTY - sumT * sumY) / spread;
}

}  // namespace

double Generation::r() const {
    return meanOf(static_cast<double>(infections), zombies);
}

double Generation::rFinished() const {
    return meanOf(static_cast<double>(finishedInfections), finished);
}

EpidemicTally::EpidemicTally(int startingZombies, int startingHumans,
                             const EpidemicSettings& settings)
    : settings_(settings),
      startingZombies_(startingZombies),
      startingHumans_(startingHumans),
      livingHumans_(startingHumans),
      humansGoneAt_(startingHumans > 0 ? none : 0.0) {
    for (int i = 0; i < startingZombies; ++i)
        at(static_cast<std::uint32_t>(i)).generation = 0;
}

EpidemicTally::Record& EpidemicTally::at(std::uint32_t agent) {
    if (agent >= records_.size())
        records_.resize(static_cast<std::size_t>(agent) + 1);
    return records_[agent];
}

const EpidemicTally::Record* EpidemicTally::find(std::uint32_t agent) const {
    return agent < records_.size() ? &records_[agent] : nullptr;
}

CurveBin& EpidemicTally::binAt(double time) {
    const auto bin = static_cast<std::size_t>(std::floor(time / settings_.binSeconds));
    while (curve_.size() <= bin) {
        CurveBin next;
        next.start = static_cast<double>(curve_.size()) * settings_.binSeconds;
        curve_.push_back(next);
    }
    return curve_[bin];
}

void EpidemicTally::add(const RunEvent& event) {
    lastEventTime_ = event.time;
    switch (event.kind) {
        case AgentEventKind::infection: {
            ++infections_;
            CurveBin& bin = binAt(event.time);
            ++bin.infections;
            if (!isIndex(event.other))
                ++bin.infectionsByRisen;
            cases_.push_back(event.agent);
            if (--livingHumans_ == 0)
                humansGoneAt_ = event.time;
            Record& human = at(event.agent);
            human.infector = event.other;
            human.infectedAt = event.time;
            human.x = event.x;
            human.y = event.y;
            Record& infector = at(event.other);
            ++infector.infections;
            // A starting zombie was never infected: its victims give no interval.
            if (infector.generation > 0) {
                generationSum_ += event.time - infector.infectedAt;
                ++generationPairs_;
            }
            break;
        }
        case AgentEventKind::rising: {
            ++binAt(event.time).risings;
            at(event.agent).zombie = event.other;
            const Record human = at(event.agent);
            Record& zombie = at(event.other);
            zombie.human = event.agent;
            zombie.infectedAt = human.infectedAt;
            zombie.roseAt = event.time;
            zombie.infector = human.infector;
            if (human.infector < 0)
                break;  // a death this log did not see: its zombie's lineage is unknown
            const auto infectorPlace = static_cast<std::uint32_t>(human.infector);
            const Record& infector = at(infectorPlace);
            if (infector.generation < 0)
                break;
            zombie.generation = infector.generation + 1;
            links_.push_back({infectorPlace, event.other, event.agent, zombie.generation});
            if (infector.roseAt >= 0.0) {
                serialSum_ += event.time - infector.roseAt;
                ++serialPairs_;
            }
            break;
        }
        case AgentEventKind::birth:
            ++births_;
            ++livingHumans_;
            break;
        case AgentEventKind::zombieDeath:
            ++binAt(event.time).zombieDeaths;
            at(event.agent).destroyed = true;
            at(event.agent).destroyedAt = event.time;
            break;
    }
}

int EpidemicTally::generationOf(std::uint32_t agent) const {
    return agent < records_.size() ? records_[agent].generation : -1;
}

bool EpidemicTally::destroyed(std::uint32_t agent) const {
    return agent < records_.size() && records_[agent].destroyed;
}

long long EpidemicTally::infectionsBy(std::uint32_t agent) const {
    return agent < records_.size() ? records_[agent].infections : 0;
}

std::int64_t EpidemicTally::infectorOf(std::uint32_t agent) const {
    return agent < records_.size() ? records_[agent].infector : -1;
}

double EpidemicTally::infectedAt(std::uint32_t agent) const {
    const Record* record = find(agent);
    return record != nullptr && record->infectedAt >= 0.0 ? record->infectedAt : none;
}

std::int64_t EpidemicTally::zombieOf(std::uint32_t human) const {
    const Record* record = find(human);
    return record != nullptr ? record->zombie : -1;
}

std::int64_t EpidemicTally::humanOf(std::uint32_t zombie) const {
    const Record* record = find(zombie);
    return record != nullptr ? record->human : -1;
}

// A dead human's times of rising and destruction are its zombie's.
double EpidemicTally::roseAt(std::uint32_t agent) const {
    const std::int64_t zombie = zombieOf(agent);
    const Record* record = find(zombie >= 0 ? static_cast<std::uint32_t>(zombie) : agent);
    return record != nullptr && record->roseAt >= 0.0 ? record->roseAt : none;
}

double EpidemicTally::destroyedAt(std::uint32_t agent) const {
    const std::int64_t zombie = zombieOf(agent);
    const Record* record = find(zombie >= 0 ? static_cast<std::uint32_t>(zombie) : agent);
    return record != nullptr && record->destroyed ? record->destroyedAt : none;
}

float EpidemicTally::infectedX(std::uint32_t agent) const {
    const Record* record = find(agent);
    return record != nullptr && record->infectedAt >= 0.0 && record->human < 0
               ? record->x
               : std::numeric_limits<float>::quiet_NaN();
}

float EpidemicTally::infectedY(std::uint32_t agent) const {
    const Record* record = find(agent);
    return record != nullptr && record->infectedAt >= 0.0 && record->human < 0
               ? record->y
               : std::numeric_limits<float>::quiet_NaN();
}

bool EpidemicTally::open(std::uint32_t agent) const {
    const std::int64_t zombie = zombieOf(agent);
    return humansRemain() && !destroyed(zombie >= 0 ? static_cast<std::uint32_t>(zombie) : agent);
}

std::vector<std::uint32_t> EpidemicTally::victimsOf(std::uint32_t zombie) const {
    // A human's record has its infector and its time of death; a risen zombie's has them too,
    // copied from its human: only the humans count.
    std::vector<std::pair<double, std::uint32_t>> victims;
    for (std::uint32_t agent = 0; agent < records_.size(); ++agent) {
        const Record& record = records_[agent];
        if (record.infector == zombie && record.roseAt < 0.0 && record.generation < 0)
            victims.emplace_back(record.infectedAt, agent);
    }
    std::stable_sort(victims.begin(), victims.end());
    std::vector<std::uint32_t> places;
    for (const auto& victim : victims)
        places.push_back(victim.second);
    return places;
}

EpidemicMeasures EpidemicTally::measures() const {
    EpidemicMeasures m;
    m.binSeconds = settings_.binSeconds;
    for (std::uint32_t agent = 0; agent < records_.size(); ++agent) {
        const Record& record = records_[agent];
        if (record.generation < 0)
            continue;
        const auto g = static_cast<std::size_t>(record.generation);
        if (m.generations.size() <= g)
            m.generations.resize(g + 1);
        Generation& generation = m.generations[g];
        ++generation.zombies;
        generation.infections += record.infections;
        if (record.destroyed) {
            ++generation.finished;
            generation.finishedInfections += record.infections;
        } else if (open(agent)) {
            ++generation.open;
        }
    }
    if (m.generations.empty())
        m.generations.resize(1);
    m.rIndex = m.generations[0].r();
    m.rIndexActive = m.generations[0].open;
    long long destructions = 0;
    for (const CurveBin& bin : curve_)
        destructions += bin.zombieDeaths;
    m.basicReproduction = infectionsPerDestruction(infections_, destructions);

    const std::vector<IntervalPair> pairs = intervalPairsOf(*this);
    m.generationIntervals = generationIntervalDistribution(pairs);
    m.serialIntervals = serialIntervalDistribution(pairs);
    m.generationInterval = meanOf(generationSum_, generationPairs_);
    m.generationPairs = generationPairs_;
    m.serialInterval = meanOf(serialSum_, serialPairs_);
    m.serialPairs = serialPairs_;

    m.infections = infections_;
    m.startingHumans = startingHumans_;
    for (const std::uint32_t infected : cases_) {
        if (!isIndex(infected) &&
            infected < static_cast<std::uint32_t>(startingZombies_ + startingHumans_))
            ++m.startingHumansInfected;
    }
    m.attackRate = meanOf(static_cast<double>(m.startingHumansInfected), startingHumans_);
    m.humansEverAlive = startingHumans_ + births_;
    m.attackRateAll = meanOf(static_cast<double>(infections_), m.humansEverAlive);

    m.curve = curve_;
    std::size_t peak = 0;
    for (std::size_t i = 0; i < curve_.size(); ++i) {
        if (curve_[i].infections > curve_[peak].infections)
            peak = i;
    }
    if (infections_ > 0) {
        m.peakTime = curve_[peak].start;
        m.peakIncidence = static_cast<double>(curve_[peak].infections) / settings_.binSeconds;
    } else {
        m.peakTime = none;
        m.peakIncidence = 0.0;
    }
    const double rate =
        growthRate(curve_, peak, settings_.binSeconds, settings_.fitBinsAtLeast, m.doublingBins);
    m.doublingTime = rate > 0.0 ? std::log(2.0) / rate : none;

    std::vector<double> all, byRisen;
    for (const CurveBin& bin : curve_) {
        all.push_back(static_cast<double>(bin.infections));
        byRisen.push_back(static_cast<double>(bin.infectionsByRisen));
    }
    m.peak = smoothedPeak(all, settings_.binSeconds, settings_.peakSmoothingBins);
    m.growth = growthOfRisen(byRisen);
    m.growthBasedReproduction.value = none;
    if (!m.growth.reason.empty())
        m.growthBasedReproduction.reason = "no growth rate: " + m.growth.reason;
    else if (m.generationIntervals.pairs == 0)
        m.growthBasedReproduction.reason = "no complete generation interval";
    else
        m.growthBasedReproduction.value =
            wallingaLipsitchR(m.growth.rate, completeGenerationIntervals(pairs));
    return m;
}

// The window starts at the first rising, when transmission through the chains can begin, and
// ends with the peak of the smoothed infections by risen zombies.
GrowthFit EpidemicTally::growthOfRisen(const std::vector<double>& byRisen) const {
    std::size_t firstRising = curve_.size();
    for (std::size_t i = 0; i < curve_.size() && firstRising == curve_.size(); ++i) {
        if (curve_[i].risings > 0)
            firstRising = i;
    }
    const SmoothedPeak peak =
        smoothedPeak(byRisen, settings_.binSeconds, settings_.peakSmoothingBins);
    GrowthFit fit;
    fit.rate = fit.doublingTime = fit.start = fit.end = none;
    if (firstRising == curve_.size()) {
        fit.reason = "no zombie rose";
        return fit;
    }
    if (std::isnan(peak.time)) {
        fit.reason = "no infection by a risen zombie";
        return fit;
    }
    const auto last = static_cast<std::size_t>(std::floor(peak.time / settings_.binSeconds));
    fit = poissonGrowthFit(byRisen, firstRising, std::max(last, firstRising), settings_.binSeconds);
    if (!fit.reason.empty())
        return fit;
    if (fit.infections < settings_.growthFitInfectionsAtLeast ||
        fit.bins < settings_.fitBinsAtLeast) {
        fit.rate = fit.doublingTime = none;
        fit.reason = "too few infections by risen zombies before their peak (" +
                     std::to_string(fit.infections) + " in " + std::to_string(fit.bins) + " bins)";
    }
    return fit;
}
