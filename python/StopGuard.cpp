#include "python/StopGuard.h"

#include <csignal>

namespace {

std::atomic<bool> stopping{false};
std::atomic<int> caught{0};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

struct sigaction previousInt;
struct sigaction previousTerm;

extern "C" void onStop(int signal) {
    caught.store(signal);
    stopping.store(true);
}

}  // namespace

StopGuard::StopGuard() {
    stopping.store(false);
    caught.store(0);
    struct sigaction action = {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    // Restarted system calls keep the tables' writes and the batch's waits free of EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
}

StopGuard::~StopGuard() {
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
}

std::atomic<bool>& StopGuard::flag() {
    return stopping;
}

void StopGuard::passOn() {
    const int signal = caught.exchange(0);
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    if (signal != 0)
        std::raise(signal);
}
