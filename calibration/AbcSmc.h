#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "calibration/CalibrationState.h"
#include "calibration/Kernel.h"
#include "platform/Problem.h"

// Approximate Bayesian computation by sequential Monte Carlo (ABC-SMC; Toni et al. 2009,
// Beaumont et al. 2009), with the tolerance of each generation a quantile of the last one's
// distances (Drovandi and Pettitt 2011; Del Moral, Doucet and Jasra 2012) and distances over
// summary statistics scaled anew each generation (Prangle 2017). docs/reference/
// calibration-methods.md gives the definitions and choices.
//
// The caller simulates. A generation's proposals are numbered 0, 1, 2, ...; proposal k is a
// pure function of the seed, the generation, k and the last generation, so the caller may
// simulate them in any order, on any core or machine, and report their statistics as they
// come. The generation is the first N proposals accepted in proposal order: it ends once
// every proposal up to its N-th acceptance has been reported, whatever became of later ones,
// and so parallel or resumed evaluation gives the bytes of serial evaluation. (Taking the
// first N to finish instead would favour parameters whose simulations end sooner.) One thread
// drives it: the simulations may run anywhere, their answers are reported from one place.

// A proposal to simulate.
struct Candidate {
    int generation = 0;
    long long proposal = 0;
    ParameterVector values;    // what the simulation runs with, one per prior
    std::uint32_t seed = 0;    // the simulator's seed
    std::vector<double> coordinates;  // where the kernel put it (Prior.h)
    long long outsidePrior = 0;  // kernel steps drawn again before this one fell inside the prior
};

// One simulation's answer, as a log keeps it to be replayed on resuming.
struct Evaluation {
    int generation = 0;
    long long proposal = 0;
    std::vector<double> statistics;
};

class AbcSmc {
public:
    // A calibration from a state: the default state to begin, or one read back
    // (StateText.h). The problem and rules must have passed their checks.
    AbcSmc(CalibrationProblem problem, StoppingRules rules, CalibrationState state = {});

    const CalibrationProblem& problem() const { return problem_; }
    // As at the start of the generation under way: the last generation finished, its
    // particles (the posterior once finished), the history.
    const CalibrationState& state() const { return state_; }
    int generation() const { return state_.generation; }
    // The tolerance of the generation under way (infinite for generation 0).
    double tolerance() const { return tolerance_; }

    bool finished() const { return !stopReason_.empty(); }
    // Why the calibration ended, in one line; empty while it goes on.
    const std::string& stopReason() const { return stopReason_; }
    // A generation that a budget or the acceptance rate ended before it was whole.
    const std::optional<GenerationRecord>& abandoned() const { return abandoned_; }

    // The next proposals not yet handed out nor reported, in order, at most count: fewer, or
    // none, where the generation may not simulate more (its budget or acceptance-rate limit)
    // or has finished.
    std::vector<Candidate> propose(std::size_t count);
    // Proposal k of the generation under way, again (a simulation lost).
    Candidate candidate(long long proposal) const;

    // A simulation's statistics, in any order. A report of a generation already finished is
    // not needed and ignored; one that ends the generation starts the next (or finishes the
    // calibration). The reason it is refused, in one line, or none.
    Problem report(const Evaluation& evaluation);

private:
    void startGeneration();
    void finishGeneration(long long last);
    void abandonGeneration();
    void advancePrefix();

    struct Outcome {
        std::vector<double> statistics;
        double distance = 0.0;
        bool accepted = false;
    };

    CalibrationProblem problem_;
    StoppingRules rules_;
    CalibrationState state_;
    std::string stopReason_;
    std::optional<GenerationRecord> abandoned_;

    // The generation under way.
    double tolerance_ = 0.0;
    Kernel kernel_;
    long long limit_ = 0;  // proposals it may simulate
    std::map<long long, Outcome> reported_;
    long long prefix_ = 0;  // every proposal below it is reported
    long long acceptedInPrefix_ = 0;
    long long nextProposal_ = 0;
};

// Runs a calibration to its end, proposing batchSize proposals at a time: simulate returns the
// statistics of each candidate of a batch, in the batch's order, evaluating them in any order
// or in parallel. finished is called after each generation finishes (optional). Gives the
// same bytes whatever the batch size.
using SimulateBatch =
    std::function<std::vector<std::vector<double>>(const std::vector<Candidate>& batch)>;
Problem runCalibration(AbcSmc& calibration, std::size_t batchSize, const SimulateBatch& simulate,
                       const std::function<void(const AbcSmc&)>& finished = {});
