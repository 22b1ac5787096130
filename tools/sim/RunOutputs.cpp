#include "tools/sim/RunOutputs.h"

#include <cstdio>
#include <memory>

#include "agents/ModelParamCheck.h"
#include "agents/ModelParamTable.h"
#include "cli/ParamSettings.h"
#include "experiment/RunPlan.h"
#include "output/csv/Csv.h"
#include "output/gnuplot/Plot.h"
#include "output/snapshots/AgentSnapshots.h"
#include "platform/LineFile.h"
#include "platform/StopSignals.h"
#include "run/SimulationRun.h"
#include "run/StepPlan.h"
#include "state/RunState.h"
#include "state/StateFile.h"
#include "tools/sim/EventOutputs.h"
#include "tools/sim/OutputPaths.h"

namespace {

std::string plotTitle(const RunConfig& config, const RunResult& result) {
    char title[240];
    const int length = std::snprintf(
        title, sizeof title,
        "Dreadmoor outbreak, seed %u: %d humans and %d zombies on %d x %d, dt %g s",
        static_cast<unsigned>(config.seed), config.population.humans, config.population.zombies,
        config.width, config.height, static_cast<double>(static_cast<float>(config.dt)));
    if (result.interrupted && length > 0 && static_cast<std::size_t>(length) < sizeof title) {
        std::snprintf(title + length, sizeof title - static_cast<std::size_t>(length),
                      " (stopped at %.3f s)", result.last.time);
    }
    const std::string changed = differingParams(config.params);
    return changed.empty() ? title : std::string(title) + "; " + changed;
}

// The state at path, checked: valid, of the config's seed unless anySeed, not beyond its
// --seconds. Null, with problem set, when it cannot go on.
std::unique_ptr<SimulationRun> resumedRun(const std::string& path, const RunConfig& config,
                                          bool anySeed, std::string& problem) {
    const std::uint32_t seed = config.seed;
    std::vector<unsigned char> bytes;
    problem = loadStateFile(path, bytes);
    std::unique_ptr<SimulationRun> run;
    if (problem.empty())
        run = runFromState(bytes, config, problem);
    if (run == nullptr) {
        problem = "--resume " + path + ": " + problem;
    } else if (!anySeed && run->config().seed != seed) {
        problem = "--resume " + path + " holds the run of seed " +
                  std::to_string(run->config().seed) + ", not " + std::to_string(seed);
        run = nullptr;
    } else if (config.seconds / run->config().dt > maxSteps) {
        // As the command line refuses the same --seconds at the same --dt.
        char step[40];
        std::snprintf(step, sizeof step, "%g", run->config().dt);
        problem = "--resume " + path + ": --seconds at the state's step of " + step +
                  " s takes too many steps (more than 1e15)";
        run = nullptr;
    } else if (planSteps(config.seconds, run->config().dt, config.every).steps < run->steps()) {
        char line[160];
        std::snprintf(line, sizeof line, " is at %.3f s, beyond --seconds %g", run->time(),
                      config.seconds);
        problem = "--resume " + path + line;
        run = nullptr;
    }
    return run;
}

// A run resumed with model parameters given (--set, --params) goes on with those in place of
// its state's: a fork of the saved run. The parameters not given stay the state's.
std::string forkParams(const Options& options, const RunConfig& config, SimulationRun& run) {
    ModelParams params = run.config().params;
    for (const GridAxis& axis : options.experiment.grid()) {
        if (const ModelParamInfo* info = findModelParam(axis.parameter->name))
            info->set(params, info->get(config.params));
    }
    const std::string problem = modelParamProblem(params);
    if (!problem.empty())
        return "--resume " + resumePathFor(options, config.seed) +
               " with the parameters given: " + problem;
    run.setParams(params);
    return "";
}

// The run a seed's outputs follow: from its start, or from the state --resume names.
std::unique_ptr<SimulationRun> startRun(const Options& options, const RunConfig& config,
                                        std::string& problem) {
    if (options.resumePattern.empty())
        return std::make_unique<SimulationRun>(config);
    std::unique_ptr<SimulationRun> run =
        resumedRun(resumePathFor(options, config.seed), config, false, problem);
    if (run != nullptr)
        problem = forkParams(options, config, *run);
    return problem.empty() ? std::move(run) : nullptr;
}

// The experiment's values that a state decides (--dt and the others cannot be given with
// --resume) are the state's, so that the tables and the record say what the runs are.
void takeStatesValues(const RunConfig& state, ExperimentConfig& experiment) {
    experiment.base.maxAgents = state.maxAgents;
    std::vector<GridAxis> grid = experiment.grid();
    for (GridAxis& axis : grid) {
        if (axis.parameter->setWithSet)
            continue;
        const std::string text = axis.parameter->column(state);
        axis.values = {{text, std::strtod(text.c_str(), nullptr)}};
    }
    experiment.setGrid(std::move(grid));
}

const char* endedAt(const RunResult& result) {
    if (result.stoppedAtAgentLimit)
        return "stopped at the agent limit at";
    return result.interrupted ? "interrupted at" : "at";
}

}  // namespace

std::string summaryLine(std::uint32_t seed, const RunResult& result) {
    char verdict[96];
    const Outcome& outcome = result.outcome;
    if (outcome.winner == Winner::undecided) {
        std::snprintf(verdict, sizeof verdict, "undecided");
    } else if (outcome.winner == Winner::nobody) {
        std::snprintf(verdict, sizeof verdict, "nobody left at %.3f s", outcome.time);
    } else {
        std::snprintf(verdict, sizeof verdict, "%s won at %.3f s", winnerName(outcome.winner),
                      outcome.time);
    }
    const PopulationCounts& c = result.last.counts;
    char line[512];
    std::snprintf(line, sizeof line,
                  "seed %u: %s; %s %.3f s: %lld agents, %lld living humans (%lld + %lld), "
                  "%lld living zombies, %lld dead awaiting rising, %lld births, %lld risings, "
                  "%lld human deaths, %lld zombie deaths",
                  static_cast<unsigned>(seed), verdict, endedAt(result), result.last.time, c.agents,
                  c.livingHumansTotal(), c.livingHumans[0], c.livingHumans[1], c.livingZombies,
                  c.deadAwaitingRising, c.births, c.risings, c.humanDeaths, c.zombieDeaths);
    return line;
}

std::string checkResumedStates(Options& options) {
    std::string problem;
    // A single run without --seed goes on with the seed of its file.
    if (options.experiment.runs == 1 && options.seedFromClock) {
        const std::unique_ptr<SimulationRun> run =
            resumedRun(options.resumePattern, options.experiment.base, true, problem);
        if (run == nullptr)
            return problem;
        options.experiment.setSeed(run->config().seed);
    }
    for (long long i = 0; i < options.experiment.runs; ++i) {
        RunConfig config = options.experiment.base;
        config.seed = static_cast<std::uint32_t>(options.experiment.base.seed + i);
        const std::unique_ptr<SimulationRun> run = startRun(options, config, problem);
        if (run == nullptr)
            return problem;
        if (i == 0)
            takeStatesValues(run->config(), options.experiment);
    }
    return "";
}

namespace {

// What one run leaves to be reported, gathered as its outputs go.
class Reporting {
public:
    Reporting(std::uint32_t seed, const std::atomic<bool>* stop)
        : prefix_("seed " + std::to_string(seed) + ": "), stop_(stop) {}

    RunReport report;

    void note(const std::string& message) { report.messages.push_back(prefix_ + message); }
    void failAnyway(const std::string& message) {
        note(message);
        report.failed = true;
    }
    // A write cut short by a stop is the stop, not a failure of its own.
    void fail(const std::string& message) {
        if (stop_ == nullptr || !stop_->load())
            failAnyway(message);
    }
    // The CSV failed: when it went to a reader that went away, that is not a failure.
    void csvFailed(const LineFile& csv) {
        report.readerGone = csv.readerGone();
        if (!report.readerGone)
            fail(csv.error());
    }

private:
    std::string prefix_;
    const std::atomic<bool>* stop_;
};

// Closes the CSV, notes a run stopped at its agent limit, draws the plot and sums the run up.
void finishOutputs(const RunConfig& config, LineFile* csv, PopulationPlot* plot,
                   Reporting& reporting) {
    RunReport& report = reporting.report;
    if (csv && !csv->finish()) {
        reporting.csvFailed(*csv);
        return;
    }
    if (report.result.stoppedAtAgentLimit) {
        char note[160];
        std::snprintf(note, sizeof note,
                      "stopped at %.3f s: %lld agents, more than --max-agents %zu",
                      report.result.last.time, report.result.last.counts.agents, config.maxAgents);
        reporting.note(note);
    }
    if (plot) {
        // The outputs are finished before a stop ends the program: the rows so far are drawn,
        // also when the stop comes while they are (a plot holds a few thousand points at
        // most, whatever the run's length, so this takes moments). Only a second stop gives
        // the drawing up, and says so.
        const std::string failure =
            plot->draw(plotTitle(config, report.result), report.result.outcome,
                       report.result.last.time, &insistedStopFlag());
        if (!failure.empty())
            reporting.failAnyway(failure);
    }
    report.summary = summaryLine(config.seed, report.result);
}

}  // namespace

RunReport runWithOutputs(const Options& options, const RunConfig& setting,
                         const RunControl& control, const RowSink& seriesRows) {
    const std::uint32_t seed = setting.seed;
    const std::atomic<bool>* stop = control.stop;
    Reporting reporting(seed, stop);
    std::string problem;
    const std::unique_ptr<SimulationRun> run = startRun(options, setting, problem);
    if (run == nullptr) {
        reporting.failAnyway(problem);
        return reporting.report;
    }
    const RunConfig& config = run->config();

    std::unique_ptr<LineFile> csv;
    if (wantsCsv(options)) {
        csv = std::make_unique<LineFile>(csvPathFor(options, seed), stop);
        if (!csv->writeFirstLine(csvHeader())) {
            reporting.csvFailed(*csv);
            return reporting.report;
        }
    }
    EventOutputs events(options, seed, stop);
    if (!events.start(*run)) {
        reporting.fail(events.error());
        return reporting.report;
    }
    const std::string plotPath = plotPathFor(options, seed);
    std::unique_ptr<PopulationPlot> plot;
    if (!plotPath.empty())
        plot = std::make_unique<PopulationPlot>(plotPath, options.plotScale);

    const std::string statePath = statePathFor(options, seed);
    auto keepState = [&](const SimulationRun& now) {
        const std::string failure = saveStateFile(statePath, stateOf(now));
        if (!failure.empty())
            reporting.failAnyway(failure);
        return failure.empty();
    };
    std::unique_ptr<AgentSnapshots> snapshots;
    if (!options.agentsPattern.empty())
        snapshots = agentSnapshotsFor(expandSeed(options.agentsPattern, seed), stop);
    RunControl checkpointed = control;
    if (snapshots != nullptr) {
        checkpointed.snapshotSteps = planSteps(0.0, config.dt, options.agentsEvery).rowInterval;
        checkpointed.snapshot = [&](const SimulationRun& now) {
            return snapshots->add(now.world(), now.steps(), now.time());
        };
    }
    checkpointed.events = events.sink(control.events);
    if (options.checkpointEvery > 0.0) {
        checkpointed.checkpointSteps =
            planSteps(0.0, config.dt, options.checkpointEvery).rowInterval;
        checkpointed.checkpoint = keepState;
    }
    reporting.report.result = runSimulation(
        *run,
        [&](const Sample& sample) {
            return (!csv || csv->writeLine(csvRow(sample))) && (!plot || plot->addRow(sample)) &&
                   (!seriesRows || seriesRows(sample)) && (events.addRow(sample), true);
        },
        checkpointed);
    if (snapshots != nullptr && !snapshots->finish())
        reporting.fail(snapshots->error());
    if (!events.finish(plotTitle(config, reporting.report.result)))
        reporting.fail(events.error());
    for (const std::string& note : events.notes())
        reporting.note(note);
    if (!statePath.empty())
        keepState(*run);
    finishOutputs(config, csv.get(), plot.get(), reporting);
    return reporting.report;
}
