#include "tools/sim/RunOutputs.h"

#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

#include "cli/ParamSettings.h"
#include "run/SimulationRun.h"
#include "tools/sim/OutputRegistry.h"
#include "tools/sim/ResumedRuns.h"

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

const char* endedAt(const RunResult& result) {
    if (result.stoppedAtAgentLimit)
        return "stopped at the agent limit at";
    return result.interrupted ? "interrupted at" : "at";
}

// The outputs of one run: opened and started in the order they are checked in, handed the
// run as it goes, and finished by what they take (OutputTakes), the rows last.
class RunWriters {
public:
    RunWriters(const Options& options, const SimulationRun& run, RunReporting& reporting,
               const std::atomic<bool>* stop)
        : context_(options, run, reporting, stop) {}

    // False, with the failure reported, when an output cannot start; those after it are not
    // opened.
    bool open() {
        const std::uint32_t seed = context_.run().config().seed;
        for (const OutputRequest& request : context_.options().outputs) {
            writers_.push_back(
                {request.entry, request.entry->open({request, pathOf(request, seed), context_})});
            OutputWriter& writer = *writers_.back().writer;
            if (!writer.start()) {
                context_.reporting().outputFailed(writer.error(), writer.readerGone());
                return false;
            }
        }
        return true;
    }

    // The run's control with the outputs watching: its events, snapshots and checkpoints.
    RunControl control(const RunControl& given) {
        RunControl control = given;
        bool events = false;
        for (const Writer& one : writers_)
            events = events || one.entry->takes == OutputTakes::events;
        // Nothing watches the run's events when no output wants them.
        if (events) {
            control.events = [this, next = given.events](const RunEvent& event) {
                if (EpidemicTally* tally = context_.tallyIfMade())
                    tally->add(event);
                for (const Writer& one : writers_) {
                    if (!one.writer->takeEvent(event))
                        return false;
                }
                return !next || next(event);
            };
        }
        control.snapshotSteps = everyCommon(&OutputWriter::snapshotSteps);
        if (control.snapshotSteps > 0)
            control.snapshot = takesAt(&OutputWriter::snapshotSteps, &OutputWriter::snapshot);
        control.checkpointSteps = everyCommon(&OutputWriter::checkpointSteps);
        if (control.checkpointSteps > 0)
            control.checkpoint = takesAt(&OutputWriter::checkpointSteps, &OutputWriter::checkpoint);
        return control;
    }

    bool takeRow(const Sample& sample) {
        for (const Writer& one : writers_) {
            if (!one.writer->takeRow(sample))
                return false;
        }
        return true;
    }

    // Finishes every output, by what it takes: the snapshots, the events, the state, then the
    // rows. False when an output whose failure ends the report failed; the outputs still to
    // finish are then given up.
    bool finish(const RunEnd& end) {
        for (const OutputTakes takes :
             {OutputTakes::snapshots, OutputTakes::events, OutputTakes::state, OutputTakes::rows}) {
            for (const Writer& one : writers_) {
                if (one.entry->takes == takes && !one.writer->finish(end) &&
                    one.entry->failureEndsReport)
                    return false;
            }
        }
        return true;
    }

private:
    struct Writer {
        const OutputEntry* entry;
        std::unique_ptr<OutputWriter> writer;
    };
    using Steps = long long (OutputWriter::*)() const;
    using Take = bool (OutputWriter::*)(const SimulationRun&);

    // The steps at which every output that takes the run at its own steps can be handed it.
    long long everyCommon(Steps steps) const {
        long long common = 0;
        for (const Writer& one : writers_)
            common = std::gcd(common, (one.writer.get()->*steps)());
        return common;
    }

    StateSink takesAt(Steps steps, Take take) {
        return [this, steps, take](const SimulationRun& run) {
            for (const Writer& one : writers_) {
                const long long every = (one.writer.get()->*steps)();
                if (every > 0 && run.steps() % every == 0 && !(one.writer.get()->*take)(run))
                    return false;
            }
            return true;
        };
    }

    RunOutputContext context_;
    std::vector<Writer> writers_;
};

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

RunReport runWithOutputs(const Options& options, const RunConfig& setting,
                         const RunControl& control, const RowSink& seriesRows) {
    RunReporting reporting(setting.seed, control.stop);
    std::string problem;
    const std::unique_ptr<SimulationRun> run = startRun(options, setting, problem);
    if (run == nullptr) {
        reporting.failAnyway(problem);
        return reporting.report;
    }
    RunWriters writers(options, *run, reporting, control.stop);
    if (!writers.open())
        return reporting.report;
    RunResult& result = reporting.report.result;
    result = runSimulation(
        *run,
        [&](const Sample& sample) {
            return writers.takeRow(sample) && (!seriesRows || seriesRows(sample));
        },
        writers.control(control));
    const RunConfig& config = run->config();
    if (!writers.finish({*run, result, plotTitle(config, result)}))
        return reporting.report;
    if (result.stoppedAtAgentLimit) {
        char note[160];
        std::snprintf(note, sizeof note,
                      "stopped at %.3f s: %lld agents, more than --max-agents %zu",
                      result.last.time, result.last.counts.agents, config.maxAgents);
        reporting.note(note);
    }
    reporting.report.summary = summaryLine(config.seed, result);
    return reporting.report;
}
