#include "calibrate/Calibrate.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "calibrate/CalibrationFolder.h"
#include "calibrate/CalibrationPictures.h"
#include "calibrate/ModelSimulator.h"
#include "calibration/AbcSmc.h"
#include "output/gnuplot/Gnuplot.h"
#include "plan/GridParameters.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

CalibrateOutcome failed(int status, const Problem& problem) {
    CalibrateOutcome outcome;
    outcome.status = status;
    outcome.problem = problem.text();
    return outcome;
}

// What a finished calibration shows beyond its tables: the posterior's runs against the
// observations, and the pictures. The reason it failed, or none; a stop leaves them out.
Problem showPosterior(const CalibrateConfig& config, const ModelSimulator& model,
                      const AbcSmc& calibration, CalibrationFolder& folder, std::size_t threads,
                      CalibrateOutcome& outcome) {
    if (calibration.state().particles.empty())
        return {};
    PredictiveBand band;
    // Stopped here, the calibration is whole: --resume draws what is left.
    if (!posteriorPredictive(model, calibration.state().particles, threads, config.stop, band)) {
        outcome.interrupted = true;
        return {};
    }
    if (const Problem problem = folder.writePredictive(config.observed, band))
        return problem;
    if (!gnuplotOnPath()) {
        outcome.note = "the pictures of " + config.outDir +
                       " need gnuplot (Debian package gnuplot-nox), which is not on the PATH";
        return {};
    }
    std::vector<std::vector<Particle>> generations;
    if (const Problem problem = folder.readGenerations(calibration.problem(), generations))
        return problem;
    return drawCalibrationPictures(config.outDir, calibration.problem().priors, generations,
                                   config.observed, band, config.stop);
}

}  // namespace

std::string calibrationRecord(const CalibrateConfig& config) {
    std::string text = "seconds " + exactNumber(config.base.seconds) + "\nmax-agents " +
                       std::to_string(config.base.maxAgents) + "\n";
    for (const GridParameter& parameter : standardGridParameters().all())
        text += "set " + parameter.name + "=" + parameter.column(config.base) + "\n";
    for (const DesignRange& range : config.vary)
        text += "vary " + varyText(range) + "\n";
    std::string fit;
    for (const std::string& column : config.observed.columns)
        fit += (fit.empty() ? "" : ",") + column;
    return text + "fit " + fit + "\n";
}

CalibrateOutcome runCalibrate(const CalibrateConfig& config, const CalibrateEvents& events) {
    const auto start = std::chrono::steady_clock::now();
    const ModelSimulator model(config.base, config.vary, config.observed);
    Problem problem = model.check();
    const CalibrationProblem calibrationProblem{model.priors(), config.observed.statistics,
                                                config.settings};
    if (!problem)
        problem = checkProblem(calibrationProblem);
    if (!problem)
        problem = checkRules(config.rules, calibrationProblem);
    if (problem)
        return failed(2, problem);
    // The folder is made only for a calibration that can run.
    if (::mkdir(config.outDir.c_str(), 0777) != 0 && errno != EEXIST)
        return failed(1, "--out: cannot make " + config.outDir + ": " + std::strerror(errno));
    CalibrationFolder folder(config.outDir);
    problem = folder.begin(calibrationRecord(config), config.resume);
    CalibrationState state;
    std::vector<Evaluation> answers;
    if (!problem && config.resume)
        problem = folder.readBack(calibrationProblem, state, answers);
    if (problem)
        return failed(2, problem);

    CalibrateOutcome outcome;
    AbcSmc calibration(calibrationProblem, config.rules, std::move(state));
    auto generationStart = std::chrono::steady_clock::now();
    // Reports an answer; when it finishes a generation, that generation's files.
    auto report = [&](const Evaluation& evaluation, bool replayed) {
        const int generation = calibration.generation();
        Problem refusal = calibration.report(evaluation);
        if (refusal)
            return replayed ? CalibrateOutcome() : failed(2, refusal);
        if (calibration.generation() == generation)
            return CalibrateOutcome();
        const double wall = secondsSince(generationStart);
        refusal = folder.writeGeneration(calibration, wall);
        if (refusal)
            return failed(1, refusal);
        if (events.generation)
            events.generation(calibration.state().history.back(), wall);
        generationStart = std::chrono::steady_clock::now();
        return CalibrateOutcome();
    };
    // An answer the calibration refuses (beyond a smaller budget given on resuming) is left
    // out: should it be needed after all, its proposal runs again, to the same answer.
    for (const Evaluation& answer : answers) {
        const CalibrateOutcome written = report(answer, true);
        if (written.status == 1)
            return written;
    }

    const std::size_t threads =
        config.threads > 0 ? config.threads : std::max(1u, std::thread::hardware_concurrency());
    while (!calibration.finished()) {
        if (config.stop != nullptr && config.stop->load()) {
            outcome.interrupted = true;
            break;
        }
        const std::vector<Candidate> batch = calibration.propose(2 * threads);
        if (batch.empty())
            break;
        std::vector<std::vector<double>> statistics(batch.size());
        std::vector<char> answered(batch.size(), 0);
        std::atomic<bool> logFailed{false};
        onEveryCore(batch.size(), threads, [&](std::size_t i) {
            bool interrupted = false;
            statistics[i] =
                model.simulate(batch[i].values, batch[i].seed, config.stop, interrupted);
            if (interrupted)
                return;
            answered[i] = 1;
            if (!folder.logAnswer({batch[i].generation, batch[i].proposal, statistics[i]}))
                logFailed = true;
        });
        if (logFailed)
            return failed(1, "cannot write " + folder.path("answers.log"));
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (!answered[i]) {
                outcome.interrupted = true;
                continue;
            }
            ++outcome.simulatedHere;
            const CalibrateOutcome refused =
                report({batch[i].generation, batch[i].proposal, std::move(statistics[i])}, false);
            if (refused.status != 0)
                return refused;
        }
        if (outcome.interrupted)
            break;
    }
    if (calibration.finished()) {
        problem = folder.writeEnd(calibration);
        if (!problem)
            problem = showPosterior(config, model, calibration, folder, threads, outcome);
        if (problem)
            return failed(1, problem);
    }
    outcome.stopReason = calibration.finished() || outcome.interrupted
                             ? calibration.stopReason()
                             : "the calibration proposed nothing more";
    outcome.warnings = posteriorWarnings(calibration);
    if (!calibration.state().history.empty())
        outcome.summary =
            summarisePosterior(calibrationProblem.priors, calibration.state().particles);
    outcome.simulations = calibration.state().simulations;
    outcome.wallSeconds = secondsSince(start);
    return outcome;
}
