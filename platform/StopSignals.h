#pragma once

#include <atomic>

// Ctrl-C (SIGINT) and SIGTERM do not end the program on the spot: they ask the runs to stop,
// so that each one finishes its outputs (the CSV keeps its whole rows under its real name, a
// plot is drawn from the rows so far). A second one insists: what is still being finished is
// given up (a plot being drawn is abandoned together with its temporary files). The program
// then ends by the same signal, as if it had not been caught. Worker processes inherit the
// handlers.
void installStopHandlers();

// Set by the handlers, and by requestQuietStop(); runs poll it between steps.
const std::atomic<bool>& stopFlag();
// The same flag, for work that may also stop itself quietly (requestQuietStop()).
std::atomic<bool>& stopFlagToRaise();
bool stopRequested();
// Set by a stop signal that comes once the stop is asked for: what finishes the outputs
// polls it.
const std::atomic<bool>& insistedStopFlag();

// The signal that asked for the stop; 0 when none did.
int stopSignal();

// A reader that has gone away from standard output (`| head`) ends the work quietly, with
// exit status 0, as Unix tools do.
void requestQuietStop();

// Ends the program by the signal that asked for the stop, with its default action.
[[noreturn]] void endByStopSignal();
