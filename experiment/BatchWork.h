#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "experiment/BatchRunner.h"
#include "experiment/RunSlots.h"
#include "plan/RunPlan.h"

// The workers' side of a batch: taking the runs off the shared counter and running each
// into its slot, its rows into files of their own in the folder.

// Whether a run is this batch's to do: doneBefore by the experiment this one goes on with,
// inOtherShard when another machine runs it.
enum class Done { notDone, doneBefore, inOtherShard };
Done doneOf(const BatchConfig& config, std::size_t run);

// What a worker needs to run the batch's runs.
struct Batch {
    const BatchConfig& config;
    const RunPlan& plan;
    const RunJob& job;
    SharedSlots& shared;
    std::size_t runs;
    std::atomic<bool>& stop;
};

// Takes runs off the shared counter until none is left, or the batch is stopped. Worker w
// notes each run it takes, so that one taken by a worker that dies before it begins is known.
void work(const Batch& batch, std::size_t w);

// Forks the batch's worker processes, each working until no run is left; a worker that
// could not be made stays in its place as 0, as one already gone.
std::vector<pid_t> startWorkerProcesses(const Batch& batch);

// How messages name a run: by its seed, and by its number too when settings share seeds.
std::string runName(const Batch& batch, std::size_t run);
