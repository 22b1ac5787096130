#include "experiment/BatchWork.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "epidemic/Epidemic.h"
#include "experiment/EpidemicRows.h"
#include "experiment/ExperimentTables.h"
#include "experiment/TableSchemas.h"
#include "output/csv/Csv.h"
#include "output/csv/EpidemicCsv.h"
#include "output/csv/EventsCsv.h"
#include "platform/LineFile.h"
#include "run/StepPlan.h"

Done doneOf(const BatchConfig& config, std::size_t run) {
    if (!config.experiment.shard.holds(static_cast<long long>(run)))
        return Done::inOtherShard;
    const std::vector<bool>& before = config.resume.done;
    return run < before.size() && before[run] ? Done::doneBefore : Done::notDone;
}

namespace {

// The run's rows of the tables made from its events; none without a tally (a run that went on
// from a saved state). The failure, or an empty string.
std::string writeMadeFromEvents(const std::string& dir, long long run, const std::string& key,
                                const EpidemicTally* tally, double endSeconds,
                                const std::atomic<bool>* stop) {
    const EpidemicRows rows =
        tally != nullptr ? epidemicRowsOf(key, *tally, endSeconds) : EpidemicRows();
    for (const Table table : allTables) {
        if (!madeFromEvents(table))
            continue;
        const std::string& text = rowsOf(rows, table);
        LineFile file(madeFromEventsRowsPath(dir, table, run), stop, AtLink::replace);
        if (!text.empty()) {
            if (const Problem written = file.writeLine(text))
                return written.text();
        }
        if (const Problem finished = file.finish())
            return finished.text();
    }
    return "";
}

// One run, its series rows written by this worker into a file of their own in the folder.
RunReport runOne(const Batch& batch, long long run, RunProgress* progress) {
    const BatchConfig& config = batch.config;
    RunControl control;
    control.progress = progress;
    control.stop = &batch.stop;
    const RunConfig runConfig = batch.plan.configOf(run, config.experiment.base);
    if (config.outDir.empty())
        return batch.job(runConfig, control, nullptr);
    LineFile series(seriesRowsPath(config.outDir, run), &batch.stop, AtLink::replace);
    const std::string key = experimentKey(batch.plan, run, config.experiment.base);
    // Runs that go on from a saved state have not seen the events before it: their
    // measures are left empty rather than taken from half an epidemic.
    const bool fromStart = config.experiment.from.empty();
    EpidemicTally tally(runConfig.population.zombies, runConfig.population.humans);
    LineFile events(eventRowsPath(config.outDir, run), &batch.stop, AtLink::replace);
    control.events = [&](const RunEvent& event) {
        if (fromStart)
            tally.add(event);
        return !events.writeLine(key + eventRow(event));
    };
    RunReport report = batch.job(runConfig, control, [&](const Sample& sample) {
        return !series.writeLine(key + csvRow(sample));
    });
    LineFile epidemic(epidemicFieldsPath(config.outDir, run), &batch.stop, AtLink::replace);
    const std::string fields = fromStart ? epidemicFields(tally.measures()) : noEpidemicFields();
    // A write cut short by a stop is the stop, not a failure of its own.
    std::string failure;
    if (series.finish())
        failure = series.error().text();
    else if (events.finish())
        failure = events.error().text();
    else if (epidemic.writeLine(fields + "\n") || epidemic.finish())
        failure = epidemic.error().text();
    else
        failure = writeMadeFromEvents(config.outDir, run, key, fromStart ? &tally : nullptr,
                                      report.result.last.time, &batch.stop);
    if (!failure.empty() && !batch.stop.load()) {
        report.messages.push_back("seed " + std::to_string(runConfig.seed) + ": " + failure);
        report.failed = true;
        report.summary.clear();
    }
    return report;
}

// Waits until run's slot is free: the run a window before it is reported. False once the
// batch is stopped.
bool waitForSlot(const Batch& batch, std::size_t run) {
    SharedSlots& shared = batch.shared;
    while (run >= shared.reported().load(std::memory_order_acquire) + shared.window()) {
        if (batch.stop.load())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Makes the slot the run's, as planned and not begun.
void takeSlot(const Batch& batch, Slot& slot, std::size_t run) {
    const RunConfig config =
        batch.plan.configOf(static_cast<long long>(run), batch.config.experiment.base);
    slot.state.store(slotWaiting, std::memory_order_relaxed);
    slot.progress.stepsDone.store(0, std::memory_order_relaxed);
    slot.progress.agents.store(0, std::memory_order_relaxed);
    slot.progress.agentSteps.store(0, std::memory_order_relaxed);
    slot.steps = planSteps(config.seconds, config.dt, config.every).steps;
    slot.dt = config.dt;
    slot.startingAgents =
        static_cast<long long>(config.population.humans) + config.population.zombies;
    slot.failed = 0;
    slot.readerGone = 0;
    slot.result = RunResult();
    slot.wallSeconds = 0.0;
    slot.report[0] = '\0';
    slot.owner = static_cast<int>(::getpid());
    slot.run.store(static_cast<long long>(run), std::memory_order_release);
    slot.state = slotRunning;
}

}  // namespace

void work(const Batch& batch, std::size_t w) {
    SharedSlots& shared = batch.shared;
    const RunPlan& plan = batch.plan;
    while (!batch.stop.load()) {
        const std::size_t i = shared.nextRun()++;
        if (i >= batch.runs)
            break;
        if (doneOf(batch.config, i) != Done::notDone)
            continue;
        shared.taken(w).store(static_cast<long long>(i));
        // Once stopped, the runs not yet begun are left out without a word.
        if (!waitForSlot(batch, i))
            break;
        Slot& slot = shared.slotOf(i);
        takeSlot(batch, slot, i);
        const auto run = static_cast<long long>(i);
        const auto start = std::chrono::steady_clock::now();
        RunReport report = runOne(batch, run, &slot.progress);
        slot.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        slot.result = report.result;
        // Several settings share each seed: the run's number and setting tell them apart.
        if (plan.settings() > 1) {
            const std::string label = "run " + std::to_string(run);
            if (!report.summary.empty())
                report.summary = label + " (" + describeSetting(plan, plan.settingOf(run)) + "), " +
                                 report.summary;
            for (std::string& message : report.messages)
                message = label + ", " + message;
        }
        finishSlot(slot, report.summary, report.messages, report.failed, report.readerGone);
    }
}

std::vector<pid_t> startWorkerProcesses(const Batch& batch) {
    std::fflush(nullptr);  // nothing buffered may be written twice
    const pid_t parent = ::getpid();
    std::vector<pid_t> workers;
    for (std::size_t w = 0; w < batch.shared.workers(); ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // A worker does not outlive the program it works for (Ctrl-C, kill).
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(1);
            work(batch, w);
            std::fflush(nullptr);
            ::_exit(0);
        }
        // A worker that could not be made stays in its place, as one already gone.
        workers.push_back(pid > 0 ? pid : 0);
    }
    return workers;
}

std::string runName(const Batch& batch, std::size_t i) {
    const RunPlan& plan = batch.plan;
    const auto run = static_cast<long long>(i);
    const std::string seed =
        "seed " + std::to_string(plan.configOf(run, batch.config.experiment.base).seed);
    return plan.settings() > 1 ? "run " + std::to_string(run) + ", " + seed : seed;
}
