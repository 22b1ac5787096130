#include "tools/sim/EventOutputs.h"

#include "output/csv/EventsCsv.h"
#include "tools/sim/OutputPaths.h"
#include "tools/sim/SimOptions.h"

EventOutputs::EventOutputs(const Options& options, std::uint32_t seed,
                           const std::atomic<bool>* stop)
    : logPath_(eventsPathFor(options, seed)), stop_(stop) {}

bool EventOutputs::start(SimulationRun& run) {
    if (logPath_.empty())
        return true;
    log_ = std::make_unique<LineFile>(logPath_, stop_);
    if (!log_->writeFirstLine(eventsSchema().header())) {
        error_ = log_->error();
        log_.reset();
        return false;
    }
    recorder_ = std::make_unique<RunEventRecorder>(
        run, [this](const RunEvent& event) { return take(event); });
    return true;
}

bool EventOutputs::take(const RunEvent& event) {
    if (log_->writeLine(eventRow(event)))
        return true;
    error_ = log_->error();
    return false;
}

bool EventOutputs::finish() {
    recorder_.reset();
    if (log_ != nullptr && !log_->finish() && error_.empty())
        error_ = log_->error();
    log_.reset();
    return error_.empty();
}
