#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "calibrate/ObservedCurve.h"
#include "calibrate/PosteriorPredictive.h"
#include "calibration/AbcSmc.h"
#include "platform/Problem.h"

// The files of a calibration's folder. Each table is a pure function of the calibration, so
// that one resumed after a stop, even a kill -9, ends with the same bytes as one that never
// stopped (all but timings.csv, the machine's part). Every file is written whole beside its
// name and renamed onto it; a planted link is replaced, never written through.
//   calibration.txt        what the runs are, beyond the state's problem: to be the same on
//   --resume state.txt              the calibration after its last finished generation
//   (StateText.h) answers.log            the statistics of the generation under way, a line per
//   simulation,
//                          replayed on --resume
//   particles.csv          every finished generation's particles
//   generations.csv        a row per generation, an abandoned last one included
//   posterior.csv          the last finished generation's particles
//   posterior_summary.csv  a row per parameter: the posterior's mean, sd, median, intervals
//   timings.csv            a row per generation: its wall time here
//   predictive.csv         once it has ended: the posterior's runs beside the observations
class CalibrationFolder {
public:
    explicit CalibrationFolder(std::string dir);
    ~CalibrationFolder();
    CalibrationFolder(const CalibrationFolder&) = delete;
    CalibrationFolder& operator=(const CalibrationFolder&) = delete;

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Whether the folder holds a calibration begun (its calibration.txt).
    bool holdsCalibration() const;
    // Starts the folder afresh with this record, or (resume) checks it is the folder's. The
    // refusal, or none.
    Problem begin(const std::string& record, bool resume);
    // The state and the answers logged since it, for the problem; none when the folder holds
    // no state yet. The refusal, or none.
    Problem readBack(const CalibrationProblem& problem, CalibrationState& state,
                     std::vector<Evaluation>& answers) const;

    // Logs an answer of the generation under way; thread-safe. False when it failed.
    bool logAnswer(const Evaluation& evaluation);
    // Writes the tables of the generation just finished and the state, then empties the log.
    // The reason it failed, or none.
    Problem writeGeneration(const AbcSmc& calibration, double wallSeconds);
    // The tables once the calibration has ended: generations.csv with a generation abandoned.
    Problem writeEnd(const AbcSmc& calibration);
    // Every finished generation's particles (values and weights), read back from
    // particles.csv. The refusal, naming the file and line, or none.
    Problem readGenerations(const CalibrationProblem& problem,
                            std::vector<std::vector<Particle>>& generations) const;
    // predictive.csv: a row per fitted column and observed time, the observation beside the
    // posterior's runs (PosteriorPredictive.h).
    Problem writePredictive(const ObservedCurve& observed, const PredictiveBand& band);

private:
    std::string dir_;
    int log_ = -1;
    std::mutex logMutex_;  // the simulations' threads log their answers
};
