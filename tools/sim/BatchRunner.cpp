#include "tools/sim/BatchRunner.h"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "tools/sim/CommandLine.h"
#include "tools/sim/ProgressBar.h"
#include "tools/sim/SingleRun.h"
#include "tools/sim/StepPlan.h"

namespace {

enum : int { waiting = 0, running = 1, finished = 2 };

// One run's place in the memory that the workers share with this process: lock-free
// atomics and plain bytes only, so that it serves threads and processes alike.
struct Slot {
    std::atomic<long long> stepsDone{0};
    std::atomic<int> state{waiting};  // waiting, running or finished
    std::atomic<int> owner{0};        // the process running it
    int failed = 0;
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
            bool failed) {
    std::string text = summary + "\n";
    for (const std::string& message : messages)
        text += message + "\n";
    text.resize(std::min(text.size(), sizeof slot.report - 1));
    std::memcpy(slot.report, text.c_str(), text.size() + 1);
    slot.failed = failed ? 1 : 0;
    slot.state.store(finished, std::memory_order_release);
}

// Takes runs off the shared counter until none is left.
void work(const Options& options, Shared& shared, std::size_t runs) {
    for (std::size_t i = shared.nextRun()++; i < runs; i = shared.nextRun()++) {
        Slot& slot = shared.slot(i);
        slot.owner = static_cast<int>(::getpid());
        slot.state = running;
        const auto seed = static_cast<std::uint32_t>(options.run.seed + i);
        const RunReport report = runWithOutputs(options, seed, &slot.stepsDone);
        finish(slot, report.summary, report.messages, report.failed);
    }
}

std::vector<pid_t> startWorkerProcesses(const Options& options, Shared& shared, std::size_t runs,
                                        std::size_t count) {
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
            work(options, shared, runs);
            std::fflush(nullptr);
            ::_exit(0);
        }
        if (pid > 0)
            workers.push_back(pid);
    }
    return workers;
}

// Forgets the workers that have ended; the runs of one that ended abnormally fail, and
// once no worker is left, so do the runs that none took.
void reapWorkers(std::vector<pid_t>& workers, const Options& options, Shared& shared,
                 std::size_t runs) {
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
                    const std::string seed = std::to_string(options.run.seed + i);
                    finish(slot, "", {"seed " + seed + ": the run's worker process " + how}, true);
                }
            }
        }
        it = workers.erase(it);
    }
    if (!workers.empty())
        return;
    for (std::size_t i = 0; i < runs; ++i) {
        Slot& slot = shared.slot(i);
        if (slot.state != finished) {
            const std::string seed = std::to_string(options.run.seed + i);
            finish(slot, "", {"seed " + seed + ": no worker process could run it"}, true);
        }
    }
}

std::string progressNote(std::size_t finishedRuns, std::size_t runs, double simulated) {
    char note[96];
    if (runs == 1) {
        std::snprintf(note, sizeof note, "%.0f s simulated", simulated);
    } else {
        std::snprintf(note, sizeof note, "%zu of %zu runs done", finishedRuns, runs);
    }
    return note;
}

}  // namespace

int runBatch(const Options& options, std::FILE* summaryOut) {
    const auto runs = static_cast<std::size_t>(options.runs);
    Shared shared(runs);
    if (!shared.ok()) {
        std::fprintf(stderr, "dreadmoor-sim: cannot share memory with the worker processes\n");
        return 1;
    }

    std::thread thread;
    std::vector<pid_t> workers;
    if (runs == 1) {
        thread = std::thread([&] { work(options, shared, runs); });
    } else {
        const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
        workers = startWorkerProcesses(options, shared, runs, std::min(runs, cores));
    }

    const auto start = std::chrono::steady_clock::now();
    ProgressBar bar(stderr, ::isatty(STDERR_FILENO) != 0, [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    const StepPlan plan = planSteps(options.run.seconds, options.run.dt, options.run.every);
    const double stepsPerRun = static_cast<double>(std::max(1LL, plan.steps));
    const double dt = options.run.dt;

    int status = 0;
    for (std::size_t reported = 0; reported < runs;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (runs > 1)
            reapWorkers(workers, options, shared, runs);
        // Report every finished run whose predecessors are all reported.
        for (; reported < runs &&
               shared.slot(reported).state.load(std::memory_order_acquire) == finished;
             ++reported) {
            bar.clear();
            const Slot& slot = shared.slot(reported);
            const std::string text = slot.report;
            const std::string::size_type end = text.find('\n');
            for (std::string::size_type from = end + 1; from < text.size();) {
                const std::string::size_type to = text.find('\n', from);
                std::fprintf(stderr, "dreadmoor-sim: %s\n", text.substr(from, to - from).c_str());
                from = to == std::string::npos ? text.size() : to + 1;
            }
            if (end > 0) {
                std::fprintf(summaryOut, "%s\n", text.substr(0, end).c_str());
                std::fflush(summaryOut);
            }
            if (slot.failed != 0)
                status = 1;
        }
        double steps = 0.0;
        std::size_t finishedRuns = 0;
        for (std::size_t i = 0; i < runs; ++i) {
            const Slot& slot = shared.slot(i);
            if (slot.state == finished) {
                ++finishedRuns;
                steps += stepsPerRun;
            } else {
                steps += static_cast<double>(slot.stepsDone.load(std::memory_order_relaxed));
            }
        }
        if (reported < runs) {
            const double total = stepsPerRun * static_cast<double>(runs);
            bar.show(steps / total,
                     progressNote(finishedRuns, runs, steps * dt / static_cast<double>(runs)));
        }
    }
    bar.clear();
    if (thread.joinable())
        thread.join();
    for (pid_t worker : workers)
        ::waitpid(worker, nullptr, 0);
    return status;
}
