/*
 * Runs approximate Bayesian computation by sequential Monte Carlo as a loop of proposals and
 * reports. Generation 0 proposes prior draws; later generations perturb weighted particles through
 * the fitted kernel. report() accepts the returned statistics in any order and keeps a proposal
 * when its scaled distance is within the tolerance. A generation ends at the N-th accepted
 * proposal in proposal order, so its result does not depend on batch sizes or thread timing. The
 * state then moves on with new weights, scales and tolerance, until a stopping rule ends the
 * calibration before or during a generation.
 */
#include "calibration/AbcSmc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "analysis/SeededStream.h"
#include "calibration/WeightedSample.h"

namespace {

// A proposal whose kernel steps fall outside the prior this many times in a row is not made:
// the kernel has lost the prior.
const long long mostDrawsOutside = 10000000;

// Takes one step of a stream seeded with value and uses it as a hash.
std::uint64_t mix(std::uint64_t value) { return SeededStream(value).next(); }

// The stream of proposal k of generation g: the same numbers on every machine, whatever else
// was drawn before.
SeededStream proposalStream(std::uint32_t seed, int generation, long long proposal) {
    // Hashing the seed, then the generation, then the proposal means candidate(k) returns the same
    // proposal whenever it is called. finishGeneration depends on this to recover accepted
    // proposals.
    return SeededStream(mix(mix(mix(seed) ^ static_cast<std::uint64_t>(generation)) ^
                            static_cast<std::uint64_t>(proposal)));
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string count(long long value) { return std::to_string(value); }

// The most simulations a generation of n particles may take and still reach the rate:
// accepted / simulations >= rate, computed as GenerationRecord computes it.
long long mostSimulationsAtRate(long long n, double rate) {
    const double particles = static_cast<double>(n);
    auto reaches = [&](long long simulations) {
        return particles / static_cast<double>(simulations) >= rate;
    };
    // Example: n 100 at rate 0.3 gives 100/0.3 = 333.3, floored to 333. 100/334 falls below 0.3
    // while 100/333 does not, so the answer is 333. The loops correct rounding in floor, and the
    // second never goes below n.
    const double bound = std::floor(particles / rate);
    if (bound >= 1e18)  // beyond any budget: no limit
        return std::numeric_limits<long long>::max();
    long long most = static_cast<long long>(bound);
    while (reaches(most + 1))
        ++most;
    while (most > n && !reaches(most))
        --most;
    return most;
}

// The weighted quantile of the last generation's distances; but where that is their largest
// (ties at the top hold the rest of the weight, as with statistics that are counts), the
// largest distance below it, so that the tolerance keeps falling.
double nextTolerance(const std::vector<double>& distances, const std::vector<double>& weights,
                     double quantile) {
    const double tolerance = weightedQuantile(distances, weights, quantile);
    double largest = -std::numeric_limits<double>::infinity();
    double below = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < distances.size(); ++i) {
        if (weights[i] <= 0.0)
            continue;
        largest = std::max(largest, distances[i]);
        if (distances[i] < tolerance)
            below = std::max(below, distances[i]);
    }
    // Example: if the quantile is 5 among positive-weight distances 1, 2, 5, 5, then 5 is also the
    // largest, so the tolerance becomes 2. If all distances are equal, below stays -infinity and
    // the quantile is kept. Zero-weight particles are ignored.
    return tolerance >= largest && std::isfinite(below) ? below : tolerance;
}

}  // namespace

AbcSmc::AbcSmc(CalibrationProblem problem, StoppingRules rules, CalibrationState state)
    : problem_(std::move(problem)), rules_(rules), state_(std::move(state)) {
    // The first generation is prepared at construction, so a state already past its stopping rules
    // is finished at once.
    startGeneration();
}

void AbcSmc::startGeneration() {
    // This drops the previous generation's reports, including those beyond the proposal that
    // finished it.
    reported_.clear();
    prefix_ = 0;
    acceptedInPrefix_ = 0;
    nextProposal_ = 0;
    const int g = state_.generation;
    const long long n = problem_.settings.particles;
    // g counts the finished generations. The generation-count and tolerance rules apply only after
    // one has finished.
    if (!state_.history.empty()) {
        const GenerationRecord& last = state_.history.back();
        if (rules_.maxGenerations > 0 && g >= rules_.maxGenerations) {
            stopReason_ = "stopped after generation " + count(g - 1) + ": the most generations, " +
                          count(rules_.maxGenerations) + ", have run";
            return;
        }
        if (last.tolerance <= rules_.targetTolerance) {
            stopReason_ = "stopped after generation " + count(g - 1) + ": its tolerance " +
                          number(last.tolerance) + " reached the target " +
                          number(rules_.targetTolerance);
            return;
        }
    }
    // limit_ is the most proposals this generation may simulate: the budget left or the count that
    // keeps the acceptance rate reachable, whichever is smaller.
    limit_ = std::numeric_limits<long long>::max();
    if (rules_.budget > 0)
        limit_ = rules_.budget - state_.simulations;
    if (rules_.minAcceptanceRate > 0.0)
        limit_ = std::min(limit_, mostSimulationsAtRate(n, rules_.minAcceptanceRate));
    // Fewer than n simulations could not yield n accepted particles even if every one were
    // accepted.
    if (limit_ < n) {
        stopReason_ = "stopped after generation " + count(g - 1) + ": of the budget of " +
                      count(rules_.budget) + " simulations, " + count(std::max(limit_, 0LL)) +
                      " are left, fewer than a generation's " + count(n) + " particles";
        return;
    }
    if (g == 0) {
        // Generation 0 accepts every prior draw, so its tolerance is infinite and no kernel is
        // fitted.
        tolerance_ = std::numeric_limits<double>::infinity();
        return;
    }
    std::vector<std::vector<double>> coordinates;
    std::vector<double> weights;
    std::vector<double> distances;
    for (const Particle& particle : state_.particles) {
        coordinates.push_back(particle.coordinates);
        weights.push_back(particle.weight);
        // rescaledDistance is each particle's distance under the latest generation's scales, the
        // ones this generation will judge by.
        distances.push_back(particle.rescaledDistance);
    }
    tolerance_ = nextTolerance(distances, weights, problem_.settings.quantile);
    const Problem problem =
        kernel_.fit(problem_.settings.kernel, coordinates, weights, distances, tolerance_);
    if (problem)
        stopReason_ = "stopped after generation " + count(g - 1) + ": " + problem.text();
}

Candidate AbcSmc::candidate(long long proposal) const {
    Candidate c;
    c.generation = state_.generation;
    c.proposal = proposal;
    // Seeds run consecutively over the whole calibration. Example: seed 7, 300 earlier simulations
    // and proposal 4 give seed 311, wrapped to 32 bits.
    c.seed = static_cast<std::uint32_t>(problem_.settings.seed +
                                        static_cast<std::uint64_t>(state_.simulations + proposal));
    SeededStream stream = proposalStream(problem_.settings.seed, c.generation, proposal);
    const std::vector<Prior>& priors = problem_.priors;
    if (c.generation == 0) {
        for (const Prior& prior : priors)
            c.coordinates.push_back(drawCoordinate(prior, stream));
    } else {
        // A rejection loop keeps only perturbations inside every prior's support. outsidePrior
        // counts the discarded ones for the generation's record.
        for (;;) {
            const std::size_t parent = kernel_.pickParticle(stream.uniform());
            c.coordinates = kernel_.perturb(parent, stream);
            bool inside = true;
            for (std::size_t i = 0; i < priors.size(); ++i)
                inside = inside && inSupport(priors[i], c.coordinates[i]);
            if (inside)
                break;
            if (++c.outsidePrior == mostDrawsOutside) {
                // Empty coordinates tell propose() to give up on this proposal.
                c.coordinates.clear();
                return c;
            }
        }
    }
    c.values = valuesOf(priors, c.coordinates);
    return c;
}

std::vector<Candidate> AbcSmc::propose(std::size_t count) {
    std::vector<Candidate> batch;
    if (finished())
        return batch;
    // Once N of the proposals reported are accepted, none after the N-th can be needed.
    long long needed = limit_;
    long long accepted = 0;
    for (const auto& [proposal, outcome] : reported_) {
        if (outcome.accepted && ++accepted == problem_.settings.particles) {
            needed = proposal + 1;
            break;
        }
    }
    while (batch.size() < count && nextProposal_ < needed) {
        const long long k = nextProposal_++;
        // nextProposal_ only moves forward, so each proposal is handed out at most once per
        // generation. Those already reported are skipped.
        if (reported_.count(k) != 0)
            continue;
        Candidate c = candidate(k);
        if (c.coordinates.empty()) {
            stopReason_ = "stopped in generation " + ::count(state_.generation) + ": proposal " +
                          ::count(k) + "'s kernel steps fell outside the prior " +
                          ::count(mostDrawsOutside) + " times in a row";
            break;
        }
        batch.push_back(std::move(c));
    }
    return batch;
}

Problem AbcSmc::report(const Evaluation& evaluation) {
    const int g = state_.generation;
    // Reports from an earlier generation are ignored without error. A batch can outlive its
    // generation when an earlier report in the same batch finished it.
    if (evaluation.generation < g || finished())
        return "";
    const std::string which =
        "proposal " + count(evaluation.proposal) + " of generation " + count(evaluation.generation);
    if (evaluation.generation > g)
        return which + " is not yet proposed: generation " + count(g) + " is under way";
    if (evaluation.proposal < 0 || evaluation.proposal >= limit_)
        return which + " is beyond the proposals that the generation may simulate";
    if (evaluation.statistics.size() != problem_.observed.size())
        return which + " has " + count(static_cast<long long>(evaluation.statistics.size())) +
               " statistics, not " + count(static_cast<long long>(problem_.observed.size()));
    if (reported_.count(evaluation.proposal) != 0)
        return which + " is reported twice";
    Outcome outcome;
    outcome.statistics = evaluation.statistics;
    if (g == 0) {
        outcome.accepted = true;  // the prior's sample: its distances wait for its scales
    } else {
        // Distances use the scales set when the previous generation finished, not this
        // generation's.
        outcome.distance = scaledDistance(outcome.statistics, problem_.observed, state_.scales);
        outcome.accepted = outcome.distance <= tolerance_;
    }
    reported_.emplace(evaluation.proposal, std::move(outcome));
    advancePrefix();
    return "";
}

void AbcSmc::advancePrefix() {
    // Walks the consecutive reports from prefix_ and stops at the first gap; the map's ordering by
    // proposal makes this work. Example: N 2 with 0 and 2 reported accepted leaves the prefix at
    // 1. When 1 arrives rejected, the walk finishes at 2, counting 3 simulations.
    for (auto at = reported_.find(prefix_); at != reported_.end() && at->first == prefix_;
         ++at) {
        if (at->second.accepted && ++acceptedInPrefix_ == problem_.settings.particles) {
            finishGeneration(prefix_);
            return;
        }
        ++prefix_;
    }
    // Every proposal the generation may simulate has been reported, and fewer than N were
    // accepted.
    if (prefix_ == limit_)
        abandonGeneration();
}

void AbcSmc::finishGeneration(long long last) {
    const int g = state_.generation;
    const CalibrationSettings& settings = problem_.settings;
    GenerationRecord record;
    record.generation = g;
    record.tolerance = tolerance_;
    // Every proposal up to the last counts, accepted or not, since all of them were needed to find
    // it.
    record.simulations = last + 1;
    record.accepted = settings.particles;
    std::vector<std::vector<double>> simulations;
    // Pointers into reported_ stay valid because the map is not changed until startGeneration
    // clears it at the end.
    std::vector<const std::vector<double>*> acceptedStatistics;
    std::vector<Particle> particles;
    for (const auto& [proposal, outcome] : reported_) {
        if (proposal > last)
            break;
        simulations.push_back(outcome.statistics);
        // Regenerating the proposal recovers its coordinates, values and seed; this relies on the
        // kernel being unchanged since it was proposed.
        const Candidate c = candidate(proposal);
        record.outsidePrior += c.outsidePrior;
        if (!outcome.accepted)
            continue;
        Particle particle;
        particle.coordinates = c.coordinates;
        particle.values = c.values;
        particle.distance = outcome.distance;
        particle.proposal = proposal;
        particle.seed = c.seed;
        particles.push_back(std::move(particle));
        acceptedStatistics.push_back(&outcome.statistics);
    }
    std::vector<double> weights;
    if (g == 0) {
        weights.assign(particles.size(), 1.0 / static_cast<double>(particles.size()));
    } else {
        std::vector<std::vector<double>> coordinates;
        for (const Particle& particle : particles)
            coordinates.push_back(particle.coordinates);
        weights = importanceWeights(problem_.priors, kernel_, coordinates);
    }
    // Scales come from all of this generation's simulations, rejected ones included. Distances
    // rescaled under them set the next tolerance.
    const std::vector<double> scales =
        statisticScales(settings.scale, simulations, problem_.observed.size());
    for (std::size_t i = 0; i < particles.size(); ++i) {
        particles[i].weight = weights[i];
        particles[i].rescaledDistance =
            scaledDistance(*acceptedStatistics[i], problem_.observed, scales);
        // Generation 0 computed no distance when reports arrived, so its distance is the one under
        // its own scales.
        if (g == 0)
            particles[i].distance = particles[i].rescaledDistance;
    }
    record.effectiveSampleSize = effectiveSampleSize(weights);
    // The record keeps the scales the generation was judged by: its own for generation 0, the
    // previous ones afterwards.
    record.scales = g == 0 ? scales : state_.scales;
    state_.generation = g + 1;
    state_.simulations += record.simulations;
    state_.particles = std::move(particles);
    state_.scales = scales;
    state_.history.push_back(std::move(record));
    startGeneration();
}

void AbcSmc::abandonGeneration() {
    const int g = state_.generation;
    GenerationRecord record;
    record.generation = g;
    record.tolerance = tolerance_;
    record.simulations = limit_;
    record.accepted = acceptedInPrefix_;
    // Each reported proposal of the generation is counted; all of them lie below limit_.
    for (const auto& entry : reported_)
        record.outsidePrior += candidate(entry.first).outsidePrior;
    record.scales = state_.scales;
    // The cause is taken from whether limit_ equals the budget left. state_ is left untouched, so
    // the previous generation remains the result.
    const bool budget = rules_.budget > 0 && rules_.budget - state_.simulations == limit_;
    const std::string tally = count(acceptedInPrefix_) + " of " +
                              count(problem_.settings.particles) + " particles accepted in " +
                              count(limit_) + " simulations";
    stopReason_ = "stopped in generation " + count(g) + ": " +
                  (budget ? "the budget of " + count(rules_.budget) + " simulations ran out, "
                          : "its acceptance rate cannot reach " +
                                number(rules_.minAcceptanceRate) + ", ") +
                  tally + "; the result is generation " + count(g - 1);
    abandoned_ = std::move(record);
}

Problem runCalibration(AbcSmc& calibration, std::size_t batchSize, const SimulateBatch& simulate,
                       const std::function<void(const AbcSmc&)>& finished) {
    while (!calibration.finished()) {
        const int generation = calibration.generation();
        const std::vector<Candidate> batch = calibration.propose(batchSize);
        if (batch.empty())
            return calibration.finished() ? "" : "the calibration proposed nothing more";
        const std::vector<std::vector<double>> statistics = simulate(batch);
        if (statistics.size() != batch.size())
            return "the simulations of a batch of " + std::to_string(batch.size()) +
                   " gave " + std::to_string(statistics.size()) + " answers";
        // Reports go in batch order. Once one finishes the generation, the rest are ignored as
        // earlier-generation reports, so at most one generation ends per batch.
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const Problem problem =
                calibration.report({batch[i].generation, batch[i].proposal, statistics[i]});
            if (problem)
                return problem;
        }
        // The callback sees each finished generation, including one after which a stopping rule
        // ends the calibration. An abandoned generation leaves state_.generation unchanged.
        if (calibration.generation() != generation && finished)
            finished(calibration);
    }
    return "";
}
