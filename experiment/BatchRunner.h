#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "experiment/ExperimentReport.h"
#include "experiment/ExperimentResume.h"
#include "plan/ExperimentConfig.h"
#include "run/Simulation.h"

// What one run leaves to be reported.
struct RunReport {
    RunResult result;
    std::string summary;                // the run's summary line; empty when it ended without one
    std::vector<std::string> messages;  // notes and errors, one line each
    bool failed = false;                // an output could not be written
    bool readerGone = false;            // the reader of its standard output went away
};

// One run as its front end does it: from config, its progress and stop through control,
// every row handed also to seriesRows (the experiment's series table), which returns false
// when that output failed.
using RunJob = std::function<RunReport(const RunConfig& config, const RunControl& control,
                                       const RowSink& seriesRows)>;

// Where one run stands, as its worker last published it.
struct RunWork {
    long long steps = 0;  // the steps the run takes in all
    long long stepsDone = 0;
    double dt = 0.0;
    long long agents = 0;      // records in its list now
    long long agentSteps = 0;  // work done: list sizes summed over the steps taken
    bool started = false;      // a worker has taken it
    bool finished = false;
};

// Where the runs of a batch stand: those under way in detail, the others summed up, so that
// it costs the same for ten runs as for ten million.
struct BatchProgress {
    std::vector<RunWork> underWay;
    long long runs = 0;         // of this batch (a shard's own)
    long long finished = 0;     // of them
    double finishedWork = 0.0;  // the agent-steps the finished runs took
    double waitingWork = 0.0;   // the agent-steps the runs not begun would take at their start
};

// Counts a run into the progress: in detail while under way, else summed up.
void countRun(BatchProgress& progress, const RunWork& run);

// A batch to run: the experiment's runs, or its shard; with a folder, their tables, and for
// the whole experiment its report.
struct BatchConfig {
    ExperimentConfig experiment;
    std::string outDir;  // the experiment's folder; empty: no tables
    ResumePoint resume;  // the runs done before, copied over from the tables they are in
    // What is made of the runs once the tables are closed (report/FolderReport.h); none: the
    // tables alone.
    ExperimentReport report;
};

// How a batch tells its front end what happens, all in the front end's thread.
struct BatchEvents {
    // A run is finished, in run order: its summary and messages, each once every earlier run
    // is reported. Messages of several settings name the run and its setting.
    std::function<void(long long run, const RunReport& report)> reported;
    // A line of the batch's own: an experiment's tables or report that failed, the report's
    // note.
    std::function<void(const std::string& line)> message;
    // Where the runs of this batch stand, up to ten times a second while they run; optional.
    std::function<void(const BatchProgress& progress, double elapsedSeconds)> progress;
};

// Runs every run of the batch and reports them in run order. A single run runs on a thread
// of this process. Several runs run in min(runs, cores) worker processes, so that each run
// has its memory to itself (a large outbreak's goes back to the system when its worker ends)
// and a worker that fails takes only its own runs with it. The runs under way and finished
// but not yet reported are at most a window of them, which bounds the memory that the batch
// shares with its workers whatever the number of runs. Once stop is raised the runs under
// way stop and finish their outputs, and the others do not start; the batch raises it itself
// when the experiment's tables fail or a run's reader went away. With a folder, the
// experiment's tables are written as the runs are reported, and once they are closed the
// whole experiment's report is made of them. Returns 0, or 1 when the tables or the report
// failed or a worker ended abnormally (a run's own failures are its report's).
int runBatch(const BatchConfig& config, const RunJob& job, std::atomic<bool>& stop,
             const BatchEvents& events);
