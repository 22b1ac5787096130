#include "experiment/BatchRunner.h"

#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "epidemic/Epidemic.h"
#include "experiment/ExperimentTables.h"
#include "experiment/TableSchemas.h"
#include "output/csv/Csv.h"
#include "output/csv/EpidemicCsv.h"
#include "output/csv/EventsCsv.h"
#include "plan/ExperimentRecord.h"
#include "plan/RunPlan.h"
#include "platform/LineFile.h"
#include "run/StepPlan.h"

namespace {

enum : int { waiting = 0, running = 1, finished = 2 };

// One run's place in the memory that the workers share with this process: lock-free
// atomics and plain bytes only, so that it serves threads and processes alike. A slot serves
// the runs of a window in turn, run i the slot i % window; run names which one it holds.
struct Slot {
    std::atomic<long long> run{-1};
    RunProgress progress;
    std::atomic<int> state{waiting};  // waiting, running or finished
    std::atomic<int> owner{0};        // the process running it
    long long steps = 0;              // what the run was planned to take
    double dt = 0.0;
    long long startingAgents = 0;
    int failed = 0;
    int readerGone = 0;
    RunResult result;  // for an experiment's tables
    double wallSeconds = 0.0;
    char report[1024];  // the summary line, then one line per message
};
static_assert(std::atomic<long long>::is_always_lock_free, "slots are shared between processes");
static_assert(std::atomic<int>::is_always_lock_free, "slots are shared between processes");
static_assert(std::atomic<std::size_t>::is_always_lock_free, "shared between processes");

// The memory that the workers share with this process: the counter that hands out the runs,
// the runs reported so far, what each worker took last, then the window's slots. Anonymous
// and shared, so forked workers see it as this process does.
class Shared {
public:
    Shared(std::size_t window, std::size_t workers)
        : window_(window),
          workers_(workers),
          takenOffset_(roundUp(sizeof(Header))),
          slotsOffset_(roundUp(takenOffset_ + workers * sizeof(std::atomic<long long>))),
          bytes_(slotsOffset_ + window * sizeof(Slot)) {
        void* memory =
            ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return;
        base_ = static_cast<unsigned char*>(memory);
        header_ = new (base_) Header;
        for (std::size_t w = 0; w < workers; ++w)
            new (&taken(w)) std::atomic<long long>(-1);
        for (std::size_t i = 0; i < window; ++i)
            new (&slot(i)) Slot;
    }
    ~Shared() {
        if (base_ != nullptr)
            ::munmap(base_, bytes_);
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    bool ok() const { return base_ != nullptr; }
    std::size_t window() const { return window_; }
    std::size_t workers() const { return workers_; }
    std::atomic<std::size_t>& nextRun() { return header_->nextRun; }
    std::atomic<std::size_t>& reported() { return header_->reported; }
    // The run that worker w took last, -1 before it took one.
    std::atomic<long long>& taken(std::size_t w) {
        return *reinterpret_cast<std::atomic<long long>*>(base_ + takenOffset_ +
                                                          w * sizeof(std::atomic<long long>));
    }
    Slot& slot(std::size_t i) {
        return *reinterpret_cast<Slot*>(base_ + slotsOffset_ + i * sizeof(Slot));
    }
    Slot& slotOf(std::size_t run) { return slot(run % window_); }

private:
    struct Header {
        std::atomic<std::size_t> nextRun{0};
        std::atomic<std::size_t> reported{0};
    };
    static std::size_t roundUp(std::size_t bytes) { return (bytes + 63) / 64 * 64; }

    std::size_t window_;
    std::size_t workers_;
    std::size_t takenOffset_;
    std::size_t slotsOffset_;
    std::size_t bytes_;
    unsigned char* base_ = nullptr;
    Header* header_ = nullptr;
};

void finish(Slot& slot, const std::string& summary, const std::vector<std::string>& messages,
            bool failed, bool readerGone = false) {
    std::string text = summary + "\n";
    for (const std::string& message : messages)
        text += message + "\n";
    text.resize(std::min(text.size(), sizeof slot.report - 1));
    std::memcpy(slot.report, text.c_str(), text.size() + 1);
    slot.failed = failed ? 1 : 0;
    slot.readerGone = readerGone ? 1 : 0;
    slot.state.store(finished, std::memory_order_release);
}

// Whether a run is this batch's to do: doneBefore by the experiment this one goes on with,
// inOtherShard when another machine runs it.
enum class Done { notDone, doneBefore, inOtherShard };

Done doneOf(const BatchConfig& config, std::size_t run) {
    if (!config.experiment.shard.holds(static_cast<long long>(run)))
        return Done::inOtherShard;
    const std::vector<bool>& before = config.resume.done;
    return run < before.size() && before[run] ? Done::doneBefore : Done::notDone;
}

// What a worker needs to run the batch's runs.
struct Batch {
    const BatchConfig& config;
    const RunPlan& plan;
    const RunJob& job;
    Shared& shared;
    std::size_t runs;
    std::atomic<bool>& stop;
};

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
        return events.writeLine(key + eventRow(event));
    };
    RunReport report = batch.job(runConfig, control, [&](const Sample& sample) {
        return series.writeLine(key + csvRow(sample));
    });
    LineFile epidemic(epidemicFieldsPath(config.outDir, run), &batch.stop, AtLink::replace);
    const std::string fields = fromStart ? epidemicFields(tally.measures()) : noEpidemicFields();
    // A write cut short by a stop is the stop, not a failure of its own.
    std::string failure;
    if (!series.finish())
        failure = series.error();
    else if (!events.finish())
        failure = events.error();
    else if (!epidemic.writeLine(fields + "\n") || !epidemic.finish())
        failure = epidemic.error();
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
    Shared& shared = batch.shared;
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
    slot.state.store(waiting, std::memory_order_relaxed);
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
    slot.state = running;
}

// Takes runs off the shared counter until none is left, or the batch is stopped. Worker w
// notes each run it takes, so that one taken by a worker that dies before it begins is known.
void work(const Batch& batch, std::size_t w) {
    Shared& shared = batch.shared;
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
        finish(slot, report.summary, report.messages, report.failed, report.readerGone);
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

// How messages name a run: by its seed, and by its number too when settings share seeds.
std::string runName(const Batch& batch, std::size_t i) {
    const RunPlan& plan = batch.plan;
    const auto run = static_cast<long long>(i);
    const std::string seed =
        "seed " + std::to_string(plan.configOf(run, batch.config.experiment.base).seed);
    return plan.settings() > 1 ? "run " + std::to_string(run) + ", " + seed : seed;
}

// The cores this process may run on: those that Slurm, taskset or a container allot to it,
// which on a shared node are fewer than the machine's.
std::size_t usableCores() {
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<std::size_t>(std::max(1, CPU_COUNT(&allowed)));
    return std::max(1u, std::thread::hardware_concurrency());
}

// A finished run's report, as its slot holds it.
RunReport reportOf(const Slot& slot) {
    RunReport report;
    const std::string text = slot.report;
    const std::string::size_type end = text.find('\n');
    report.summary = text.substr(0, end);
    for (std::string::size_type from = end + 1; end != std::string::npos && from < text.size();) {
        const std::string::size_type to = text.find('\n', from);
        report.messages.push_back(text.substr(from, to - from));
        from = to == std::string::npos ? text.size() : to + 1;
    }
    report.result = slot.result;
    report.failed = slot.failed != 0;
    report.readerGone = slot.readerGone != 0;
    return report;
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

// Hands the finished runs to the front end and the tables in run order, until all are in,
// and keeps the count of where the batch stands.
class RunsInOrder {
public:
    RunsInOrder(const Batch& batch, const BatchEvents& events, ExperimentTables* tables,
                const BatchProgress& notBegun)
        : batch_(batch), events_(events), tables_(tables), reportedProgress_(notBegun) {}

    bool allReported() const { return reported_ == batch_.runs; }
    // The tables or the report failed, as line says: the batch stops and writes no more of
    // the tables.
    bool tablesFailed() const { return tablesFailed_; }
    void failTables(const std::string& line) {
        events_.message(line);
        tables_ = nullptr;
        batch_.stop.store(true);
        tablesFailed_ = true;
    }
    ExperimentTables* tables() const { return tables_; }

    // The workers are gone: the runs that none finished are left out once the batch is
    // stopped, and fail otherwise.
    void noWorkerLeft() { noWorkerLeft_ = true; }
    // A worker that ended abnormally: the run it was running fails, and so does the run it
    // had taken but not begun, which no other worker will take.
    void workerEnded(pid_t pid, std::size_t w, const std::string& how) {
        Shared& shared = batch_.shared;
        for (std::size_t i = 0; i < shared.window(); ++i) {
            Slot& slot = shared.slot(i);
            const long long run = slot.run.load(std::memory_order_acquire);
            if (run >= static_cast<long long>(reported_) && slot.owner == pid &&
                slot.state != finished)
                finish(slot, "",
                       {runName(batch_, static_cast<std::size_t>(run)) +
                        ": the run's worker process " + how},
                       true);
        }
        const long long taken = shared.taken(w).load();
        if (taken >= static_cast<long long>(reported_) &&
            shared.slotOf(static_cast<std::size_t>(taken)).run.load() != taken)
            orphans_.push_back({static_cast<std::size_t>(taken), how});
    }

    // Reports every finished run whose predecessors are all reported.
    void reportFinished() {
        while (reported_ < batch_.runs && reportNext()) {
            ++reported_;
            batch_.shared.reported().store(reported_, std::memory_order_release);
        }
    }

    // Where the batch stands: the runs reported and not begun summed up, the window's own.
    BatchProgress progress() {
        BatchProgress now = reportedProgress_;
        Shared& shared = batch_.shared;
        for (std::size_t i = 0; i < shared.window(); ++i) {
            Slot& slot = shared.slot(i);
            const long long run = slot.run.load(std::memory_order_acquire);
            if (run < static_cast<long long>(reported_))
                continue;
            // Begun now, it was counted as not begun with its starting list.
            now.waitingWork -= static_cast<double>(slot.steps) *
                               static_cast<double>(std::max(1LL, slot.startingAgents));
            --now.runs;
            countRun(now, workOf(slot));
        }
        return now;
    }

private:
    static RunWork workOf(Slot& slot) {
        RunWork work;
        work.steps = slot.steps;
        work.dt = slot.dt;
        work.finished = slot.state.load(std::memory_order_acquire) == finished;
        work.started = true;
        work.stepsDone = slot.progress.stepsDone.load(std::memory_order_relaxed);
        work.agents = slot.progress.agents.load(std::memory_order_relaxed);
        work.agentSteps = slot.progress.agentSteps.load(std::memory_order_relaxed);
        return work;
    }

    // Reports run reported_ if it can be: false while it is still to come.
    bool reportNext() {
        const std::size_t i = reported_;
        const auto run = static_cast<long long>(i);
        const Done done = doneOf(batch_.config, i);
        if (done == Done::inOtherShard)
            return true;
        if (done == Done::doneBefore) {
            if (tables_ && !tables_->addDone(run))
                failTables(tables_->error());
            return true;
        }
        Slot& slot = batch_.shared.slotOf(i);
        if (slot.run.load(std::memory_order_acquire) == run &&
            slot.state.load(std::memory_order_acquire) == finished) {
            const RunReport report = reportOf(slot);
            if (report.readerGone)
                batch_.stop.store(true);
            events_.reported(run, report);
            // A run that ended without its summary left no rows for the tables.
            if (tables_ && !report.summary.empty() &&
                !tables_->add(run, slot.result, slot.wallSeconds))
                failTables(tables_->error());
            // Reported, it leaves the window: its work moves to the finished.
            reportedProgress_.waitingWork -=
                static_cast<double>(slot.steps) *
                static_cast<double>(std::max(1LL, slot.startingAgents));
            --reportedProgress_.runs;
            countRun(reportedProgress_, workOf(slot));
            return true;
        }
        const auto orphan = std::find_if(orphans_.begin(), orphans_.end(),
                                         [&](const Orphan& o) { return o.run == i; });
        if (orphan == orphans_.end() && !noWorkerLeft_)
            return false;
        // Begun by none: left out after a stop, else failed.
        RunReport report;
        if (orphan != orphans_.end()) {
            report.messages.push_back(runName(batch_, i) + ": the run's worker process " +
                                      orphan->how);
            report.failed = true;
        } else if (!batch_.stop.load()) {
            report.messages.push_back(runName(batch_, i) + ": no worker process could run it");
            report.failed = true;
        }
        events_.reported(run, report);
        return true;
    }

    struct Orphan {
        std::size_t run;
        std::string how;
    };
    const Batch& batch_;
    const BatchEvents& events_;
    ExperimentTables* tables_;
    std::size_t reported_ = 0;
    bool tablesFailed_ = false;
    bool noWorkerLeft_ = false;
    std::vector<Orphan> orphans_;
    BatchProgress reportedProgress_;
};

// Forgets the workers that have ended; the runs of one that ended abnormally fail, and
// once no worker is left, so do the runs that none took.
void reapWorkers(std::vector<pid_t>& workers, RunsInOrder& inOrder) {
    for (std::size_t w = 0; w < workers.size(); ++w) {
        if (workers[w] <= 0)
            continue;
        int status = 0;
        const pid_t pid = ::waitpid(workers[w], &status, WNOHANG);
        if (pid == 0)
            continue;
        if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            const std::string how = pid > 0 && WIFSIGNALED(status)
                                        ? "ended by signal " + std::to_string(WTERMSIG(status))
                                        : "ended abnormally";
            inOrder.workerEnded(workers[w], w, how);
        }
        workers[w] = 0;
    }
    if (std::all_of(workers.begin(), workers.end(), [](pid_t pid) { return pid <= 0; }))
        inOrder.noWorkerLeft();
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
    Shared shared(std::min<std::size_t>(runs, std::max<std::size_t>(1024, 64 * cores)),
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
    const bool started = !tables || tables->start(experimentRecord(config.experiment));
    if (!started)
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
    if (!started)
        inOrder.failTables(tables->error());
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
    if (written && !written->finish()) {
        inOrder.failTables(written->error());
    } else if (written && config.experiment.shard.whole() && config.report) {
        // A shard's folder holds tables only: the report is the merge's.
        const ReportEnd end = config.report(
            {config.outDir, plan, config.experiment.base, written->outcomes(), &stop});
        if (!end.error.empty())
            inOrder.failTables(end.error);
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
