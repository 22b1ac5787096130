#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "calibration/Distance.h"
#include "calibration/Kernel.h"
#include "calibration/Prior.h"
#include "platform/Problem.h"

// What a calibration is: a pure function of these, the stopping rules and the simulator's
// answers. Changing any of them makes another calibration.
struct CalibrationSettings {
    long long particles = 1000;  // accepted particles per generation
    // The next tolerance is this weighted quantile of the last generation's distances
    // (measured with the next generation's scales): 0.5 halves the mass kept.
    double quantile = 0.5;
    KernelKind kernel = KernelKind::beaumont;
    ScaleKind scale = ScaleKind::mad;
    // The proposals' random numbers come from it, and simulation s of the calibration
    // (counted from 0 over all generations) runs with the simulator's seed seed + s,
    // modulo 2^32.
    std::uint32_t seed = 0;
};

struct CalibrationProblem {
    std::vector<Prior> priors;      // one per calibrated parameter
    std::vector<double> observed;   // the observed summary statistics
    CalibrationSettings settings;
};

// Where the calibration ends: whichever comes first. They only cut the one sequence of
// generations short, so a calibration resumed with other rules goes on as if it had had them
// from the start.
struct StoppingRules {
    long long budget = 0;  // simulations in all; 0: no limit
    // A generation that cannot reach this rate (accepted over simulations) is abandoned as
    // soon as that is certain; 0: no limit.
    double minAcceptanceRate = 0.0;
    double targetTolerance = 0.0;  // stop after the first generation whose tolerance is at most this
    int maxGenerations = 0;        // generations in all, generation 0 included; 0: no limit
};

// One accepted particle.
struct Particle {
    std::vector<double> coordinates;  // where the kernel moves it (Prior.h)
    ParameterVector values;           // what its simulation ran with
    double weight = 0.0;              // normalised over its generation
    double distance = 0.0;            // as its generation measured it, within its tolerance
    double rescaledDistance = 0.0;    // measured with the next generation's scales
    long long proposal = 0;           // its index among its generation's proposals
    std::uint32_t seed = 0;           // the simulator's seed it ran with
};

// What one generation did.
struct GenerationRecord {
    int generation = 0;
    double tolerance = std::numeric_limits<double>::infinity();  // generation 0: the prior, all kept
    long long simulations = 0;   // proposals simulated, up to the last particle accepted
    long long accepted = 0;      // the generation's particles (fewer when it was abandoned)
    long long outsidePrior = 0;  // kernel steps outside the prior, drawn again unsimulated
    double effectiveSampleSize = 0.0;  // Kish's, of its weights
    std::vector<double> scales;  // what its distances were divided by
    double acceptanceRate() const {
        return simulations > 0 ? static_cast<double>(accepted) / static_cast<double>(simulations)
                               : 0.0;
    }
};

// A calibration between two generations: all that the next one needs. A new calibration is
// the state as it is constructed.
struct CalibrationState {
    int generation = 0;                // generations finished: the number of the next one
    long long simulations = 0;         // by the generations finished
    std::vector<Particle> particles;   // of the last generation finished
    std::vector<double> scales;        // the next generation's distance scales
    std::vector<GenerationRecord> history;  // one per generation finished
};

// Why a problem or its rules cannot be calibrated, in one line, or none.
Problem checkProblem(const CalibrationProblem& problem);
Problem checkRules(const StoppingRules& rules, const CalibrationProblem& problem);
