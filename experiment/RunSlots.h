#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "experiment/BatchRunner.h"
#include "run/Simulation.h"

// The memory that a batch shares with its workers, threads or forked processes: a slot per
// run of the window, and the counters that hand out and report the runs.

// Where a slot's run stands.
enum SlotState : int { slotWaiting = 0, slotRunning = 1, slotFinished = 2 };

// One run's place in the memory that the workers share with this process: lock-free
// atomics and plain bytes only, so that it serves threads and processes alike. A slot serves
// the runs of a window in turn, run i the slot i % window; run names which one it holds.
struct Slot {
    std::atomic<long long> run{-1};
    RunProgress progress;
    std::atomic<int> state{slotWaiting};  // a SlotState
    std::atomic<int> owner{0};            // the process running it
    long long steps = 0;                  // what the run was planned to take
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
class SharedSlots {
public:
    SharedSlots(std::size_t window, std::size_t workers);
    ~SharedSlots();
    SharedSlots(const SharedSlots&) = delete;
    SharedSlots& operator=(const SharedSlots&) = delete;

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

// Puts a run's report in its slot and marks it finished, for the front end to report.
void finishSlot(Slot& slot, const std::string& summary, const std::vector<std::string>& messages,
                bool failed, bool readerGone = false);
// A finished run's report, as its slot holds it.
RunReport reportOf(const Slot& slot);
// Where the slot's run stands, as its worker last published it.
RunWork workOf(Slot& slot);
