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
    : settings_(settings), startingZombies_(startingZombies), startingHumans_(startingHumans) {
    for (int i = 0; i < startingZombies; ++i)
        at(static_cast<std::uint32_t>(i)).generation = 0;
}

EpidemicTally::Record& EpidemicTally::at(std::uint32_t agent) {
    if (agent >= records_.size())
        records_.resize(static_cast<std::size_t>(agent) + 1);
    return records_[agent];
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
    switch (event.kind) {
        case AgentEventKind::infection: {
            ++infections_;
            ++binAt(event.time).infections;
            Record& human = at(event.agent);
            human.infector = event.other;
            human.infectedAt = event.time;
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
            const Record human = at(event.agent);
            Record& zombie = at(event.other);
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
            break;
        case AgentEventKind::zombieDeath:
            ++binAt(event.time).zombieDeaths;
            at(event.agent).destroyed = true;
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
    for (const Record& record : records_) {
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
        } else {
            ++generation.active;
        }
    }
    if (m.generations.empty())
        m.generations.resize(1);
    m.r0 = m.generations[0].r();
    m.r0Active = m.generations[0].active;
    m.generationInterval = meanOf(generationSum_, generationPairs_);
    m.generationPairs = generationPairs_;
    m.serialInterval = meanOf(serialSum_, serialPairs_);
    m.serialPairs = serialPairs_;
    m.infections = infections_;
    m.humansEverAlive = startingHumans_ + births_;
    m.attackRate = meanOf(static_cast<double>(infections_), m.humansEverAlive);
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
    return m;
}
