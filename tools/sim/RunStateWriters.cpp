#include "tools/sim/RunStateWriters.h"

#include "output/snapshots/AgentSnapshots.h"
#include "run/SimulationRun.h"
#include "run/StepPlan.h"
#include "state/RunState.h"
#include "state/StateFile.h"
#include "tools/sim/SimOptions.h"

namespace {

// Every so many simulated seconds as steps of the run's dt; 0 for none.
long long stepsEvery(const RunOutputContext& context, double seconds) {
    return seconds > 0.0 ? planSteps(0.0, context.run().config().dt, seconds).rowInterval : 0;
}

class StateFile : public OutputWriter {
public:
    explicit StateFile(const OutputOpening& opening)
        : path_(opening.path),
          steps_(stepsEvery(opening.context, opening.context.options().checkpointEvery)),
          reporting_(opening.context.reporting()) {}

    long long checkpointSteps() const override { return steps_; }
    bool checkpoint(const SimulationRun& run) override { return keep(run); }
    bool finish(const RunEnd& end) override { return keep(end.run); }

private:
    // A state that cannot be kept is said at once, stop or not: it is what a stop keeps.
    bool keep(const SimulationRun& run) {
        const Problem failure = saveStateFile(path_, stateOf(run));
        if (!failure)
            return true;
        reporting_.failAnyway(failure.text());
        return false;
    }

    std::string path_;
    long long steps_;
    RunReporting& reporting_;
};

class Snapshots : public OutputWriter {
public:
    explicit Snapshots(const OutputOpening& opening)
        : snapshots_(agentSnapshotsFor(opening.path, opening.context.stop())),
          steps_(stepsEvery(opening.context, opening.request.every)),
          reporting_(opening.context.reporting()) {}

    long long snapshotSteps() const override { return steps_; }
    // A snapshot that fails ends the run; finish() says why.
    bool snapshot(const SimulationRun& run) override {
        return !snapshots_->add(run.world(), run.steps(), run.time());
    }
    bool finish(const RunEnd&) override {
        const Problem problem = snapshots_->finish();
        if (problem)
            reporting_.fail(problem.text());
        return !problem;
    }

private:
    std::unique_ptr<AgentSnapshots> snapshots_;
    long long steps_;
    RunReporting& reporting_;
};

}  // namespace

std::unique_ptr<OutputWriter> openStateFile(const OutputOpening& opening) {
    return std::make_unique<StateFile>(opening);
}

std::unique_ptr<OutputWriter> openAgentSnapshots(const OutputOpening& opening) {
    return std::make_unique<Snapshots>(opening);
}
