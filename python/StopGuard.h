#pragma once

#include <atomic>

// Ctrl-C and SIGTERM while an experiment runs from Python: as in dreadmoor-sim, they raise a
// flag that the runs under way poll, in this process and in the batch's worker processes,
// which inherit the handler; the batch then finishes the tables of what is there. Python's
// own handlers come back when the guard goes, and the signal caught is handed to them, so
// Python reacts to it as it would have (KeyboardInterrupt for Ctrl-C). One guard at a time.
class StopGuard {
public:
    StopGuard();
    ~StopGuard();
    StopGuard(const StopGuard&) = delete;
    StopGuard& operator=(const StopGuard&) = delete;

    std::atomic<bool>& flag();
    // Sends the caught signal, if any, to the handlers that were there before.
    void passOn();
};
