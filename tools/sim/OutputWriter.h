#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "epidemic/Epidemic.h"
#include "experiment/BatchRunner.h"
#include "run/Simulation.h"

class SimulationRun;
struct Options;
struct OutputRequest;

// What one run's outputs say as they go, gathered into the run's report: each line led by
// the run's seed.
class RunReporting {
public:
    RunReporting(std::uint32_t seed, const std::atomic<bool>* stop);

    RunReport report;

    void note(const std::string& message);
    // A failure, unless the stop cut the write short: that is the stop, not a failure.
    void fail(const std::string& message);
    // A failure even under a stop (a picture drawn, a state kept, whatever stops the run).
    void failAnyway(const std::string& message);
    // An output failed: when it was standard output and its reader went away, that is the
    // end of the reader's interest, not a failure.
    void outputFailed(const std::string& error, bool readerGone);

private:
    std::string prefix_;
    const std::atomic<bool>* stop_;
};

// What the outputs of one run share: what the command line asked, the run they follow, its
// report, and the epidemic tally of its events, made for the first output that asks for it.
class RunOutputContext {
public:
    RunOutputContext(const Options& options, const SimulationRun& run, RunReporting& reporting,
                     const std::atomic<bool>* stop);

    const Options& options() const { return options_; }
    const SimulationRun& run() const { return run_; }
    RunReporting& reporting() { return reporting_; }
    const std::atomic<bool>* stop() const { return stop_; }
    EpidemicTally& tally();
    // The tally, when an output asked for it; null when none did.
    EpidemicTally* tallyIfMade() { return tally_.get(); }

private:
    const Options& options_;
    const SimulationRun& run_;
    RunReporting& reporting_;
    const std::atomic<bool>* stop_;
    std::unique_ptr<EpidemicTally> tally_;
};

// How a run ended, for the outputs made once it is over.
struct RunEnd {
    const SimulationRun& run;
    const RunResult& result;
    std::string title;  // the run as a picture's title names it, its stop included
};

// One output of one run while the run goes: started before the first step, handed the rows,
// the events and the run itself as they come, and finished however the run ends. A take that
// returns false (its output failed) ends the run; error() says why.
class OutputWriter {
public:
    virtual ~OutputWriter() = default;

    // Before the run's first step (a header, say); false when it cannot start.
    virtual bool start() { return true; }
    virtual bool takeRow(const Sample&) { return true; }
    virtual bool takeEvent(const RunEvent&) { return true; }
    // The run every snapshotSteps() steps from step 0, for a picture of its agents; 0: never.
    virtual long long snapshotSteps() const { return 0; }
    virtual bool snapshot(const SimulationRun&) { return true; }
    // The run every checkpointSteps() steps before its last, for its state; 0: never.
    virtual long long checkpointSteps() const { return 0; }
    virtual bool checkpoint(const SimulationRun&) { return true; }
    // Once the run is over: writes what is made at the end, puts the output under its name
    // and reports its failures and notes to the run's report. False when it failed.
    virtual bool finish(const RunEnd& end) = 0;

    // Why start() or a take failed.
    const std::string& error() const { return error_; }
    // The output was standard output, and its reader went away.
    virtual bool readerGone() const { return false; }

protected:
    std::string error_;
};

// Where the output of a request goes, for one run (empty: standard output), and the run's
// outputs' shared part.
struct OutputOpening {
    const OutputRequest& request;
    std::string path;
    RunOutputContext& context;
};
