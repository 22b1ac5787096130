#include "platform/StopSignals.h"

#include <csignal>
#include <cstdlib>

namespace {

std::atomic<bool> stopping{false};
std::atomic<bool> insisting{false};
std::atomic<int> caughtSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

extern "C" void onStopSignal(int signal) {
    caughtSignal.store(signal);
    if (stopping.exchange(true))
        insisting.store(true);
}

}  // namespace

void installStopHandlers() {
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls keep stdio and waits free of EINTR; the runs poll the flag.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

const std::atomic<bool>& stopFlag() {
    return stopping;
}

std::atomic<bool>& stopFlagToRaise() {
    return stopping;
}

const std::atomic<bool>& insistedStopFlag() {
    return insisting;
}

bool stopRequested() {
    return stopping.load();
}

int stopSignal() {
    return caughtSignal.load();
}

void requestQuietStop() {
    stopping.store(true);
}

void endByStopSignal() {
    const int signal = caughtSignal.load();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
}
