#pragma once

#include <string>

#include "output/Table.h"

struct RunEvent;

// The event log of a run: one row per event, in the order they happened.
TableSchema eventsSchema();
// A row with its newline: step, time as the population rows print it, the event's name, its
// agents, and the position with every digit a single-precision number needs.
std::string eventRow(const RunEvent& event);
