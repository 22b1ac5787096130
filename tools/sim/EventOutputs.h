#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/LineFile.h"
#include "run/RunEvents.h"

struct Options;
class SimulationRun;

// What one run writes from its events: the event log (--events), row by row as they happen.
// Nothing watches the run when none is asked for.
class EventOutputs {
public:
    EventOutputs(const Options& options, std::uint32_t seed, const std::atomic<bool>* stop);

    // Starts watching the run and writes the headers; false, with error() set, when an
    // output cannot be written.
    bool start(SimulationRun& run);
    // Whether every event so far went where it should.
    bool healthy() const { return recorder_ == nullptr || !recorder_->failed(); }
    // Stops watching and closes the outputs; false, with error() set, when one failed.
    bool finish();

    const std::string& error() const { return error_; }

private:
    bool take(const RunEvent& event);

    std::string logPath_;
    const std::atomic<bool>* stop_;
    std::unique_ptr<LineFile> log_;
    std::unique_ptr<RunEventRecorder> recorder_;
    std::string error_;
};
