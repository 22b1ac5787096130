#include "tools/sim/BatchRunner.h"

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

#include "tools/sim/ExperimentResume.h"
#include "tools/sim/ExperimentTables.h"
#include "tools/sim/ProgressBar.h"
#include "tools/sim/RunConfig.h"
#include "tools/sim/RunOutputs.h"
#include "tools/sim/RunPlan.h"
#include "tools/sim/StepPlan.h"
#include "tools/sim/StopSignals.h"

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

// Takes runs off the shared counter until none is left.
void work(const Options& options, const RunPlan& plan, Shared& shared, std::size_t runs) {
    for (std::size_t i = shared.nextRun()++; i < runs; i = shared.nextRun()++) {
        Slot& slot = shared.slot(i);
        if (slot.done != notDone)
            continue;
        // Once stopped, the runs not yet begun are left out without a word.
        if (stopRequested()) {
            finish(slot, "", {}, false);
            continue;
        }
        slot.owner = static_cast<int>(::getpid());
        slot.state = running;
        const auto run = static_cast<long long>(i);
        SeriesRows series;
        if (!options.outDir.empty())
            series = {seriesRowsPath(options.outDir, run), experimentKey(plan, run, options.run)};
        const auto start = std::chrono::steady_clock::now();
        RunReport report = runWithOutputs(options, plan.configOf(run, options.run), &slot.progress,
                                          &stopFlag(), options.outDir.empty() ? nullptr : &series);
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

std::vector<pid_t> startWorkerProcesses(const Options& options, const RunPlan& plan, Shared& shared,
                                        std::size_t runs, std::size_t count) {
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
            work(options, plan, shared, runs);
            std::fflush(nullptr);
            ::_exit(0);
        }
        if (pid > 0)
            workers.push_back(pid);
    }
    return workers;
}

// How messages name a run: by its seed, and by its number too when settings share seeds.
std::string runName(const Options& options, const RunPlan& plan, std::size_t i) {
    const auto run = static_cast<long long>(i);
    const std::string seed = "seed " + std::to_string(plan.configOf(run, options.run).seed);
    return plan.settings() > 1 ? "run " + std::to_string(run) + ", " + seed : seed;
}

// Forgets the workers that have ended; the runs of one that ended abnormally fail, and
// once no worker is left, so do the runs that none took.
void reapWorkers(std::vector<pid_t>& workers, const Options& options, const RunPlan& plan,
                 Shared& shared, std::size_t runs) {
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
                    finish(slot, "",
                           {runName(options, plan, i) + ": the run's worker process " + how}, true);
                }
            }
        }
        it = workers.erase(it);
    }
    if (!workers.empty())
        return;
    for (std::size_t i = 0; i < runs; ++i) {
        Slot& slot = shared.slot(i);
        if (slot.state != finished && stopRequested()) {
            finish(slot, "", {}, false);
        } else if (slot.state != finished) {
            finish(slot, "", {runName(options, plan, i) + ": no worker process could run it"},
                   true);
        }
    }
}

std::string progressNote(const ProgressEstimate& estimate, std::size_t finishedRuns,
                         std::size_t runs) {
    std::string note = std::to_string(estimate.agents) + " agents";
    if (runs > 1)
        note = std::to_string(finishedRuns) + " of " + std::to_string(runs) + " runs done, " + note;
    if (estimate.secondsLeft >= 0.0)
        note += ", about " + durationText(estimate.secondsLeft) + " left";
    return note;
}

// Each run's work before it starts: its steps, and its starting population as its list.
std::vector<RunWork> plannedWork(const Options& options, const RunPlan& plan) {
    std::vector<RunWork> work(static_cast<std::size_t>(plan.runs()));
    for (std::size_t i = 0; i < work.size(); ++i) {
        const RunConfig config = plan.configOf(static_cast<long long>(i), options.run);
        work[i].steps = planSteps(config.seconds, config.dt, config.every).steps;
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

// Draws where the batch stands: each run's work as its worker last published it.
void showProgress(ProgressBar& bar, Shared& shared, const std::vector<RunWork>& planned,
                  double elapsedSeconds) {
    std::vector<RunWork> work;
    std::size_t finishedRuns = 0;
    for (std::size_t i = 0; i < planned.size(); ++i) {
        Slot& slot = shared.slot(i);
        if (slot.done == inOtherShard)
            continue;
        work.push_back(planned[i]);
        RunWork& run = work.back();
        run.finished = slot.state.load(std::memory_order_acquire) == finished;
        run.stepsDone = slot.progress.stepsDone.load(std::memory_order_relaxed);
        if (slot.state != waiting)
            run.agents = slot.progress.agents.load(std::memory_order_relaxed);
        run.agentSteps = slot.progress.agentSteps.load(std::memory_order_relaxed);
        finishedRuns += run.finished ? 1 : 0;
    }
    const ProgressEstimate estimate = estimateProgress(work, elapsedSeconds);
    bar.show(estimate.fraction, progressNote(estimate, finishedRuns, work.size()));
}

// Prints a finished run's messages and summary. A summary that cannot be written fails the
// batch, once; a reader gone from a pipe ends it quietly.
class Reporter {
public:
    explicit Reporter(std::FILE* summaryOut) : summaryOut_(summaryOut) {}

    void report(const Slot& slot) {
        const std::string text = slot.report;
        const std::string::size_type end = text.find('\n');
        for (std::string::size_type from = end + 1; from < text.size();) {
            const std::string::size_type to = text.find('\n', from);
            std::fprintf(stderr, "dreadmoor-sim: %s\n", text.substr(from, to - from).c_str());
            from = to == std::string::npos ? text.size() : to + 1;
        }
        if (slot.failed != 0)
            status_ = 1;
        if (slot.readerGone != 0)
            requestQuietStop();
        if (end > 0 && summariesWork_)
            writeSummary(text.substr(0, end));
    }

    int status() const { return status_; }

private:
    void writeSummary(const std::string& line) {
        if (std::fprintf(summaryOut_, "%s\n", line.c_str()) >= 0 && std::fflush(summaryOut_) == 0)
            return;
        summariesWork_ = false;
        if (errno == EPIPE) {
            requestQuietStop();
            return;
        }
        std::fprintf(stderr, "dreadmoor-sim: cannot write the summary to %s: %s\n",
                     summaryOut_ == stdout ? "standard output" : "standard error",
                     std::strerror(errno));
        status_ = 1;
    }

    std::FILE* summaryOut_;
    bool summariesWork_ = true;
    int status_ = 0;
};

}  // namespace

int runBatch(const Options& options, std::FILE* summaryOut, const ResumePoint& resume) {
    const RunPlan plan = runPlanOf(options);
    const auto runs = static_cast<std::size_t>(plan.runs());
    Shared shared(runs);
    if (!shared.ok()) {
        std::fprintf(stderr, "dreadmoor-sim: cannot share memory with the worker processes\n");
        return 1;
    }
    std::size_t toRun = 0;
    for (std::size_t i = 0; i < runs; ++i) {
        Slot& slot = shared.slot(i);
        if (!options.shard.holds(static_cast<long long>(i)))
            slot.done = inOtherShard;
        else if (i < resume.done.size() && resume.done[i])
            slot.done = doneBefore;
        if (slot.done != notDone)
            finish(slot, "", {}, false);
        toRun += slot.done == notDone ? 1 : 0;
    }

    std::thread thread;
    std::vector<pid_t> workers;
    if (runs == 1) {
        thread = std::thread([&] { work(options, plan, shared, runs); });
    } else {
        const std::size_t cores = usableCores();
        workers = startWorkerProcesses(options, plan, shared, runs,
                                       std::max<std::size_t>(1, std::min(toRun, cores)));
    }

    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    ProgressBar bar(stderr, ::isatty(STDERR_FILENO) != 0, elapsed);

    const std::vector<RunWork> planned = plannedWork(options, plan);
    Reporter reporter(summaryOut);
    std::unique_ptr<ExperimentTables> tables;
    if (!options.outDir.empty())
        tables = std::make_unique<ExperimentTables>(options.outDir, plan, options.run,
                                                    options.plotScale, &stopFlag(), resume);
    const auto tablesFailed = [&] {
        std::fprintf(stderr, "dreadmoor-sim: %s\n", tables->error().c_str());
        tables = nullptr;
        requestQuietStop();
        return 1;
    };
    int tablesStatus = tables && !tables->start(experimentRecord(options)) ? tablesFailed() : 0;
    bool stopForwarded = false;
    for (std::size_t reported = 0; reported < runs;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (stopRequested() && !stopForwarded) {
            // Ctrl-C on a terminal reaches the workers too, a kill or a closed pipe does not.
            for (pid_t worker : workers)
                ::kill(worker, SIGTERM);
            stopForwarded = true;
        }
        if (runs > 1)
            reapWorkers(workers, options, plan, shared, runs);
        // Report every finished run whose predecessors are all reported.
        for (; reported < runs &&
               shared.slot(reported).state.load(std::memory_order_acquire) == finished;
             ++reported) {
            bar.clear();
            const Slot& slot = shared.slot(reported);
            reporter.report(slot);
            // A run that ended without its summary left no rows for the tables.
            const bool summarised = slot.report[0] != '\n' && slot.report[0] != '\0';
            const auto run = static_cast<long long>(reported);
            if (tables && slot.done == doneBefore && !tables->addDone(run))
                tablesStatus = tablesFailed();
            else if (tables && slot.done == notDone && summarised &&
                     !tables->add(run, slot.result, slot.wallSeconds))
                tablesStatus = tablesFailed();
        }
        if (reported < runs && bar.wanted())
            showProgress(bar, shared, planned, elapsed());
    }
    bar.clear();
    // A shard's folder holds tables only: the summary and the pictures are the merge's.
    if (tables && !tables->finish(options.shard.whole()))
        tablesStatus = tablesFailed();
    if (tables && !tables->note().empty())
        std::fprintf(stderr, "dreadmoor-sim: %s\n", tables->note().c_str());
    const int status = std::max(reporter.status(), tablesStatus);
    if (thread.joinable())
        thread.join();
    for (pid_t worker : workers)
        ::waitpid(worker, nullptr, 0);
    return status;
}
