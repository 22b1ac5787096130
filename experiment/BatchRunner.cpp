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

#include "experiment/ExperimentRecord.h"
#include "experiment/ExperimentTables.h"
#include "experiment/RunPlan.h"
#include "experiment/TableSchemas.h"
#include "output/csv/Csv.h"
#include "platform/LineFile.h"
#include "run/StepPlan.h"

namespace {

enum : int { waiting = 0, running = 1, finished = 2 };
// Whether a run is this batch's to do: doneBefore by the experiment this one goes on with,
// inOtherShard when another machine runs it.
enum : int { notDone = 0, doneBefore = 1, inOtherShard = 2 };

// One run's place in the memory that the workers share with this process: lock-free
// atomics and plain bytes only, so that it serves threads and processes alike.
struct Slot {
    RunProgress progress;
    std::atomic<int> state{waiting};  // waiting, running or finished
    std::atomic<int> owner{0};        // the process running it
    int failed = 0;
    int readerGone = 0;
    int done = 0;      // notDone, doneBefore or inOtherShard
    RunResult result;  // for an experiment's tables
    double wallSeconds = 0.0;
    // The summary line, then one line per message. Left as the zero-filled mapping gave it,
    // so that only the pages of the counters above are touched before a run starts.
    char report[1024];
};
static_assert(std::atomic<long long>::is_always_lock_free, "slots are shared between processes");
static_assert(std::atomic<int>::is_always_lock_free, "slots are shared between processes");
static_assert(std::atomic<std::size_t>::is_always_lock_free, "shared between processes");

// The memory that the workers share with this process: the counter that hands out the runs,
// then one slot per run. Anonymous and shared, so forked workers see it as this process does.
class Shared {
public:
    explicit Shared(std::size_t runs) : bytes_(slotsOffset + runs * sizeof(Slot)) {
        void* memory = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE,
                              MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (memory == MAP_FAILED)
            return;
        base_ = static_cast<unsigned char*>(memory);
        nextRun_ = new (base_) std::atomic<std::size_t>(0);
        for (std::size_t i = 0; i < runs; ++i)
            new (&slot(i)) Slot;
    }
    ~Shared() {
        if (base_ != nullptr)
            ::munmap(base_, bytes_);
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    bool ok() const { return base_ != nullptr; }
    std::atomic<std::size_t>& nextRun() { return *nextRun_; }
    Slot& slot(std::size_t i) {
        return *reinterpret_cast<Slot*>(base_ + slotsOffset + i * sizeof(Slot));
    }

private:
    static constexpr std::size_t slotsOffset = alignof(Slot) > 64 ? alignof(Slot) : 64;
    std::size_t bytes_;
    unsigned char* base_ = nullptr;
    std::atomic<std::size_t>* nextRun_ = nullptr;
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
    RunReport report = batch.job(runConfig, control, [&](const Sample& sample) {
        return series.writeLine(key + csvRow(sample));
    });
    // A write cut short by a stop is the stop, not a failure of its own.
    if (!series.finish() && !batch.stop.load()) {
        report.messages.push_back("seed " + std::to_string(runConfig.seed) + ": " + series.error());
        report.failed = true;
        report.summary.clear();
    }
    return report;
}

// Takes runs off the shared counter until none is left.
void work(const Batch& batch) {
    Shared& shared = batch.shared;
    const RunPlan& plan = batch.plan;
    for (std::size_t i = shared.nextRun()++; i < batch.runs; i = shared.nextRun()++) {
        Slot& slot = shared.slot(i);
        if (slot.done != notDone)
            continue;
        // Once stopped, the runs not yet begun are left out without a word.
        if (batch.stop.load()) {
            finish(slot, "", {}, false);
            continue;
        }
        slot.owner = static_cast<int>(::getpid());
        slot.state = running;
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

std::vector<pid_t> startWorkerProcesses(const Batch& batch, std::size_t count) {
    std::fflush(nullptr);  // nothing buffered may be written twice
    const pid_t parent = ::getpid();
    std::vector<pid_t> workers;
    for (std::size_t w = 0; w < count; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // A worker does not outlive the program it works for (Ctrl-C, kill).
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(1);
            work(batch);
            std::fflush(nullptr);
            ::_exit(0);
        }
        if (pid > 0)
            workers.push_back(pid);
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

// Forgets the workers that have ended; the runs of one that ended abnormally fail, and
// once no worker is left, so do the runs that none took.
void reapWorkers(std::vector<pid_t>& workers, const Batch& batch) {
    Shared& shared = batch.shared;
    const std::size_t runs = batch.runs;
    for (auto it = workers.begin(); it != workers.end();) {
        int status = 0;
        const pid_t pid = ::waitpid(*it, &status, WNOHANG);
        if (pid == 0) {
            ++it;
            continue;
        }
        if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            const std::string how = pid > 0 && WIFSIGNALED(status)
                                        ? "ended by signal " + std::to_string(WTERMSIG(status))
                                        : "ended abnormally";
            for (std::size_t i = 0; i < runs; ++i) {
                Slot& slot = shared.slot(i);
                if (slot.owner == *it && slot.state != finished) {
                    finish(slot, "", {runName(batch, i) + ": the run's worker process " + how},
                           true);
                }
            }
        }
        it = workers.erase(it);
    }
    if (!workers.empty())
        return;
    for (std::size_t i = 0; i < runs; ++i) {
        Slot& slot = shared.slot(i);
        if (slot.state != finished && batch.stop.load()) {
            finish(slot, "", {}, false);
        } else if (slot.state != finished) {
            finish(slot, "", {runName(batch, i) + ": no worker process could run it"}, true);
        }
    }
}

// Each run's work before it starts: its steps, and its starting population as its list.
std::vector<RunWork> plannedWork(const Batch& batch) {
    std::vector<RunWork> work(batch.runs);
    for (std::size_t i = 0; i < work.size(); ++i) {
        const RunConfig config =
            batch.plan.configOf(static_cast<long long>(i), batch.config.experiment.base);
        work[i].steps = planSteps(config.seconds, config.dt, config.every).steps;
        work[i].dt = config.dt;
        work[i].agents =
            static_cast<long long>(config.population.humans) + config.population.zombies;
    }
    return work;
}

// The cores this process may run on: those that Slurm, taskset or a container allot to it,
// which on a shared node are fewer than the machine's.
std::size_t usableCores() {
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<std::size_t>(std::max(1, CPU_COUNT(&allowed)));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Where the batch's runs stand, as their workers last published it.
std::vector<RunWork> currentWork(Shared& shared, const std::vector<RunWork>& planned) {
    std::vector<RunWork> work;
    for (std::size_t i = 0; i < planned.size(); ++i) {
        Slot& slot = shared.slot(i);
        if (slot.done == inOtherShard)
            continue;
        work.push_back(planned[i]);
        RunWork& run = work.back();
        run.finished = slot.state.load(std::memory_order_acquire) == finished;
        run.stepsDone = slot.progress.stepsDone.load(std::memory_order_relaxed);
        run.started = slot.state != waiting;
        if (run.started)
            run.agents = slot.progress.agents.load(std::memory_order_relaxed);
        run.agentSteps = slot.progress.agentSteps.load(std::memory_order_relaxed);
    }
    return work;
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

// Marks the runs that are not this batch's to do; returns how many are.
std::size_t markRunsToDo(const BatchConfig& config, Shared& shared, std::size_t runs) {
    const ResumePoint& resume = config.resume;
    std::size_t toRun = 0;
    for (std::size_t i = 0; i < runs; ++i) {
        Slot& slot = shared.slot(i);
        if (!config.experiment.shard.holds(static_cast<long long>(i)))
            slot.done = inOtherShard;
        else if (i < resume.done.size() && resume.done[i])
            slot.done = doneBefore;
        if (slot.done != notDone)
            finish(slot, "", {}, false);
        toRun += slot.done == notDone ? 1 : 0;
    }
    return toRun;
}

// Hands the finished runs to the front end and the tables in run order, until all are in.
class RunsInOrder {
public:
    RunsInOrder(const Batch& batch, const BatchEvents& events, ExperimentTables* tables)
        : batch_(batch), events_(events), tables_(tables) {}

    bool allReported() const { return reported_ == batch_.runs; }
    // The tables failed: the batch stops and writes no more of them.
    bool tablesFailed() const { return tablesFailed_; }
    void failTables() {
        events_.message(tables_->error());
        tables_ = nullptr;
        batch_.stop.store(true);
        tablesFailed_ = true;
    }
    ExperimentTables* tables() const { return tables_; }

    // Reports every finished run whose predecessors are all reported.
    void reportFinished() {
        Shared& shared = batch_.shared;
        for (; reported_ < batch_.runs &&
               shared.slot(reported_).state.load(std::memory_order_acquire) == finished;
             ++reported_) {
            const Slot& slot = shared.slot(reported_);
            const auto run = static_cast<long long>(reported_);
            if (slot.done == notDone) {
                const RunReport report = reportOf(slot);
                if (report.readerGone)
                    batch_.stop.store(true);
                events_.reported(run, report);
            }
            // A run that ended without its summary left no rows for the tables.
            const bool summarised = slot.report[0] != '\n' && slot.report[0] != '\0';
            if (tables_ && slot.done == doneBefore && !tables_->addDone(run))
                failTables();
            else if (tables_ && slot.done == notDone && summarised &&
                     !tables_->add(run, slot.result, slot.wallSeconds))
                failTables();
        }
    }

private:
    const Batch& batch_;
    const BatchEvents& events_;
    ExperimentTables* tables_;
    std::size_t reported_ = 0;
    bool tablesFailed_ = false;
};

}  // namespace

int runBatch(const BatchConfig& config, const RunJob& job, std::atomic<bool>& stop,
             const BatchEvents& events) {
    const RunPlan plan = runPlanOf(config.experiment);
    const auto runs = static_cast<std::size_t>(plan.runs());
    Shared shared(runs);
    if (!shared.ok()) {
        events.message("cannot share memory with the worker processes");
        return 1;
    }
    const std::size_t toRun = markRunsToDo(config, shared, runs);
    const Batch batch{config, plan, job, shared, runs, stop};
    std::thread thread;
    std::vector<pid_t> workers;
    if (runs == 1)
        thread = std::thread([&] { work(batch); });
    else
        workers =
            startWorkerProcesses(batch, std::max<std::size_t>(1, std::min(toRun, usableCores())));

    const auto start = std::chrono::steady_clock::now();
    const std::vector<RunWork> planned = plannedWork(batch);
    std::unique_ptr<ExperimentTables> tables;
    if (!config.outDir.empty())
        tables = std::make_unique<ExperimentTables>(config.outDir, plan, config.experiment.base,
                                                    config.plotScale, &stop, config.resume);
    RunsInOrder inOrder(batch, events, tables.get());
    if (tables && !tables->start(experimentRecord(config.experiment)))
        inOrder.failTables();
    bool stopForwarded = false;
    double nextProgressAt = 0.0;
    while (!inOrder.allReported()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (stop.load() && !stopForwarded) {
            // Ctrl-C on a terminal reaches the workers too, a kill or a closed pipe does not.
            for (pid_t worker : workers)
                ::kill(worker, SIGTERM);
            stopForwarded = true;
        }
        if (runs > 1)
            reapWorkers(workers, batch);
        inOrder.reportFinished();
        // Ten times a second is all a reader follows; a large grid's whole list is not
        // gathered more often than that, now that a log gets progress too.
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!inOrder.allReported() && events.progress && elapsed >= nextProgressAt) {
            events.progress(currentWork(shared, planned), elapsed);
            nextProgressAt = elapsed + 0.1;
        }
    }
    // A shard's folder holds tables only: the summary and the pictures are the merge's.
    ExperimentTables* const written = inOrder.tables();
    if (written && !written->finish(config.experiment.shard.whole()))
        inOrder.failTables();
    if (inOrder.tables() && !written->note().empty())
        events.message(written->note());
    if (thread.joinable())
        thread.join();
    for (pid_t worker : workers)
        ::waitpid(worker, nullptr, 0);
    return inOrder.tablesFailed() ? 1 : 0;
}
