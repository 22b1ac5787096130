#include "experiment/BatchRunner.h"

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "experiment/BatchWork.h"
#include "experiment/ExperimentTables.h"
#include "experiment/RunSlots.h"
#include "experiment/RunsInOrder.h"
#include "plan/ExperimentRecord.h"
#include "plan/RunPlan.h"
#include "run/StepPlan.h"

namespace {

// The cores this process may run on: those that Slurm, taskset or a container allot to it,
// which on a shared node are fewer than the machine's.
std::size_t usableCores() {
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<std::size_t>(std::max(1, CPU_COUNT(&allowed)));
    return std::max(1u, std::thread::hardware_concurrency());
}

// The runs of the batch to do, and the work they would take at their starting lists.
struct RunsToDo {
    std::size_t count = 0;
    BatchProgress progress;  // none begun
};

RunsToDo runsToDo(const BatchConfig& config, const RunPlan& plan) {
    RunsToDo toDo;
    for (std::size_t i = 0; i < static_cast<std::size_t>(plan.runs()); ++i) {
        const Done done = doneOf(config, i);
        if (done == Done::inOtherShard)
            continue;
        RunWork run;
        run.finished = done == Done::doneBefore;
        if (!run.finished) {
            const RunConfig setting =
                plan.configOf(static_cast<long long>(i), config.experiment.base);
            run.steps = planSteps(setting.seconds, setting.dt, setting.every).steps;
            run.agents =
                static_cast<long long>(setting.population.humans) + setting.population.zombies;
            ++toDo.count;
        }
        countRun(toDo.progress, run);
    }
    return toDo;
}

}  // namespace

void countRun(BatchProgress& progress, const RunWork& run) {
    ++progress.runs;
    if (run.finished) {
        ++progress.finished;
        progress.finishedWork += static_cast<double>(run.agentSteps);
    } else if (run.started || run.stepsDone > 0 || run.agentSteps > 0) {
        progress.underWay.push_back(run);
    } else {
        progress.waitingWork +=
            static_cast<double>(run.steps) * static_cast<double>(std::max(1LL, run.agents));
    }
}

int runBatch(const BatchConfig& config, const RunJob& job, std::atomic<bool>& stop,
             const BatchEvents& events) {
    const RunPlan plan = runPlanOf(config.experiment);
    const auto runs = static_cast<std::size_t>(plan.runs());
    // The window: enough runs ahead of the first unreported one that no worker waits for a
    // slow run long, few enough that the slots stay a megabyte or so.
    const std::size_t cores = usableCores();
    const RunsToDo toDo = runsToDo(config, plan);
    SharedSlots shared(std::min<std::size_t>(runs, std::max<std::size_t>(1024, 64 * cores)),
                       std::max<std::size_t>(1, std::min(toDo.count, cores)));
    if (!shared.ok()) {
        events.message("cannot share memory with the worker processes");
        return 1;
    }
    const Batch batch{config, plan, job, shared, runs, stop};
    // The folder's record and design are written before any run starts.
    std::unique_ptr<ExperimentTables> tables;
    if (!config.outDir.empty())
        tables = std::make_unique<ExperimentTables>(config.outDir, plan, config.experiment.base,
                                                    &stop, config.resume);
    const Problem notStarted = tables ? tables->start(experimentRecord(config.experiment)) : Problem();
    if (notStarted)
        stop.store(true);
    std::thread thread;
    std::atomic<bool> threadDone{false};
    std::vector<pid_t> workers;
    if (runs == 1) {
        thread = std::thread([&] {
            work(batch, 0);
            threadDone.store(true, std::memory_order_release);
        });
    } else {
        workers = startWorkerProcesses(batch);
    }

    const auto start = std::chrono::steady_clock::now();
    RunsInOrder inOrder(batch, events, tables.get(), toDo.progress);
    if (notStarted)
        inOrder.failTables(notStarted.text());
    bool stopForwarded = false;
    double nextProgressAt = 0.0;
    while (!inOrder.allReported()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (stop.load() && !stopForwarded) {
            // Ctrl-C on a terminal reaches the workers too, a kill or a closed pipe does not.
            for (pid_t worker : workers) {
                if (worker > 0)
                    ::kill(worker, SIGTERM);
            }
            stopForwarded = true;
        }
        if (runs > 1)
            reapWorkers(workers, inOrder);
        else if (threadDone.load(std::memory_order_acquire))
            inOrder.noWorkerLeft();
        inOrder.reportFinished();
        // Ten times a second is all a reader follows.
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!inOrder.allReported() && events.progress && elapsed >= nextProgressAt) {
            events.progress(inOrder.progress(), elapsed);
            nextProgressAt = elapsed + 0.1;
        }
    }
    ExperimentTables* const written = inOrder.tables();
    const Problem unfinished = written ? written->finish() : Problem();
    if (unfinished) {
        inOrder.failTables(unfinished.text());
    } else if (written && config.experiment.shard.whole() && config.report) {
        // A shard's folder holds tables only: the report is the merge's.
        const ReportEnd end = config.report(
            {config.outDir, plan, config.experiment.base, written->outcomes(), &stop});
        if (end.error)
            inOrder.failTables(end.error.text());
        else if (!end.note.empty())
            events.message(end.note);
    }
    if (thread.joinable())
        thread.join();
    for (pid_t worker : workers) {
        if (worker > 0)
            ::waitpid(worker, nullptr, 0);
    }
    return inOrder.tablesFailed() ? 1 : 0;
}
