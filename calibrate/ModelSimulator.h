#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "calibrate/ObservedCurve.h"
#include "calibration/Prior.h"
#include "plan/DesignConfig.h"
#include "platform/Problem.h"
#include "run/RunConfig.h"

// The model as a calibration's simulator: a run from the fixed configuration with the varied
// parameters' values and a seed, its fitted columns taken at the observed times. Each run is
// the one `dreadmoor-sim --seed S` with those values (--set NAME=VALUE, --dt ...) makes, and
// its CSV's rows at those times are the statistics.
class ModelSimulator {
public:
    // base: the fixed parameters, its seconds at least the last observed time; vary: the
    // parameters calibrated, in the order of the priors.
    ModelSimulator(RunConfig base, std::vector<DesignRange> vary, ObservedCurve observed);

    // Why the observed times cannot be rows of these runs (not on the step's grid, beyond
    // --seconds), in one line, or none.
    Problem check() const;

    // The run of one proposal: the statistics in the order of ObservedCurve::statistics. A
    // run stopped at its agent limit keeps its last census for the times after; one stopped
    // by the flag gives nothing (interrupted set).
    std::vector<double> simulate(const ParameterVector& values, std::uint32_t seed,
                                 const std::atomic<bool>* stop, bool& interrupted) const;

    // The run's configuration for those values and seed.
    RunConfig configOf(const ParameterVector& values, std::uint32_t seed) const;

    // The priors: uniform over each range, counts uniform over the whole numbers in it.
    std::vector<Prior> priors() const;

    const ObservedCurve& observed() const { return observed_; }

private:
    bool runsTooLong() const;  // more steps than a run may take

    RunConfig base_;
    std::vector<DesignRange> vary_;
    ObservedCurve observed_;
    std::vector<long long> steps_;  // the step of each observed time
};

// Runs simulations on threads of this process, at most threads at once (0: every core):
// answer(i) is called for each index from 0 to count - 1, each once, on some thread.
void onEveryCore(std::size_t count, std::size_t threads,
                 const std::function<void(std::size_t)>& answer);
