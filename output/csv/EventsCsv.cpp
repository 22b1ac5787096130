#include "output/csv/EventsCsv.h"

#include <cstdio>

#include "run/RunEvents.h"

TableSchema eventsSchema() {
    return TableSchema({"step", "time_s", "event", "agent", "other", "x", "y"});
}

std::string eventRow(const RunEvent& event) {
    char line[160];
    std::snprintf(line, sizeof line, "%lld,%.6f,%s,%u,%u,%.9g,%.9g\n", event.step, event.time,
                  eventName(event.kind), static_cast<unsigned>(event.agent),
                  static_cast<unsigned>(event.other), static_cast<double>(event.x),
                  static_cast<double>(event.y));
    return line;
}
