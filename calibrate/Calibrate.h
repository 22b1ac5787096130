#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "calibrate/ObservedCurve.h"
#include "calibration/CalibrationState.h"
#include "calibration/PosteriorSummary.h"
#include "plan/DesignConfig.h"
#include "run/RunConfig.h"

// A calibration of the model to an observed curve (dreadmoor-sim calibrate): ABC-SMC
// (calibration/) over runs of the model (ModelSimulator.h) on every core, into a folder
// (CalibrationFolder.h) that a stopped calibration resumes from. Prints nothing.
struct CalibrateConfig {
    RunConfig base;                 // the fixed parameters; its seed is not used
    std::vector<DesignRange> vary;  // the parameters fitted, uniform over their ranges
    ObservedCurve observed;
    CalibrationSettings settings;
    StoppingRules rules;
    std::string outDir;
    bool resume = false;
    std::size_t threads = 0;  // simulations at once; 0: one per core
    const std::atomic<bool>* stop = nullptr;
};

// How it tells its front end what happens, in the caller's thread; optional.
struct CalibrateEvents {
    // A generation finished, with its wall time in this process.
    std::function<void(const GenerationRecord& record, double wallSeconds)> generation;
};

struct CalibrateOutcome {
    int status = 0;       // 0 done or stopped by the flag, 1 a file failed, 2 bad input
    std::string problem;  // why not 0, in one line
    bool interrupted = false;
    std::string stopReason;                 // why the calibration ended
    std::vector<std::string> warnings;      // posteriorWarnings
    std::string note;                       // what was left out, and why (no gnuplot)
    std::vector<ParameterSummary> summary;  // of the last finished generation
    long long simulations = 0;              // in all, by the generations finished
    long long simulatedHere = 0;            // run by this process
    double wallSeconds = 0.0;               // of this process's work
};

// What calibration.txt holds: the values of the runs and of --vary and --fit.
std::string calibrationRecord(const CalibrateConfig& config);

CalibrateOutcome runCalibrate(const CalibrateConfig& config, const CalibrateEvents& events = {});
