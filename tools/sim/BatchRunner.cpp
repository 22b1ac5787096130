#include "BatchRunner.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CommandLine.h"
#include "ProgressBar.h"
#include "SingleRun.h"
#include "StepPlan.h"

namespace {

struct Slot {
    std::atomic<long long> stepsDone{0};
    bool finished = false;  // guarded by the batch mutex
    RunReport report;
};

std::string progressNote(std::size_t finished, std::size_t runs, double simulatedSeconds) {
    char note[96];
    if (runs == 1) {
        std::snprintf(note, sizeof note, "%.0f s simulated", simulatedSeconds);
    } else {
        std::snprintf(note, sizeof note, "%zu of %zu runs done", finished, runs);
    }
    return note;
}

}  // namespace

int runBatch(const Options& options, std::FILE* summaryOut) {
    const auto runs = static_cast<std::size_t>(options.runs);
    std::vector<std::unique_ptr<Slot>> slots;
    for (std::size_t i = 0; i < runs; ++i)
        slots.push_back(std::make_unique<Slot>());

    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<std::size_t> nextRun{0};
    auto work = [&] {
        for (std::size_t i = nextRun++; i < runs; i = nextRun++) {
            const auto seed = static_cast<std::uint32_t>(options.run.seed + i);
            RunReport report = runWithOutputs(options, seed, &slots[i]->stepsDone);
            std::lock_guard<std::mutex> lock(mutex);
            slots[i]->report = std::move(report);
            slots[i]->finished = true;
            changed.notify_one();
        }
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < std::min(runs, cores); ++t)
        threads.emplace_back(work);

    const auto start = std::chrono::steady_clock::now();
    ProgressBar bar(stderr, ::isatty(STDERR_FILENO) != 0, [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    const StepPlan plan = planSteps(options.run.seconds, options.run.dt, options.run.every);
    const double stepsPerRun = static_cast<double>(std::max(1LL, plan.steps));

    int status = 0;
    std::size_t reported = 0;
    std::unique_lock<std::mutex> lock(mutex);
    while (reported < runs) {
        changed.wait_for(lock, std::chrono::milliseconds(100));
        // Report every finished run whose predecessors are all reported.
        for (; reported < runs && slots[reported]->finished; ++reported) {
            bar.clear();
            const RunReport& report = slots[reported]->report;
            for (const std::string& message : report.messages) {
                std::fprintf(stderr, "dreadmoor-sim: %s\n", message.c_str());
            }
            if (!report.summary.empty()) {
                std::fprintf(summaryOut, "%s\n", report.summary.c_str());
                std::fflush(summaryOut);
            }
            if (report.failed)
                status = 1;
        }
        double steps = 0.0;
        std::size_t finished = 0;
        for (const auto& slot : slots) {
            if (slot->finished) {
                ++finished;
                steps += stepsPerRun;
            } else {
                steps += static_cast<double>(slot->stepsDone.load(std::memory_order_relaxed));
            }
        }
        if (reported < runs) {
            bar.show(steps / (stepsPerRun * static_cast<double>(runs)),
                     progressNote(
                         finished, runs,
                         steps * static_cast<float>(options.run.dt) / static_cast<double>(runs)));
        }
    }
    lock.unlock();
    bar.clear();
    for (std::thread& thread : threads)
        thread.join();
    return status;
}
