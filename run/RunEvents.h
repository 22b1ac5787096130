#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "agents/AgentEvents.h"
#include "agents/World.h"

class SimulationRun;

// One event of a run, its agents named by their place in the world's list (0 for the first
// starting zombie).
struct RunEvent {
    long long step = 0;  // the update pass it happened in; the first pass is step 1
    double time = 0.0;   // step times dt, as the population rows have it
    AgentEventKind kind = AgentEventKind::infection;
    std::uint32_t agent = 0;
    std::uint32_t other = 0;
    float x = 0.0f;  // agent's position when it happened
    float y = 0.0f;
};

// The name events have in tables: infection, rising, birth, zombie_death.
const char* eventName(AgentEventKind kind);

// Receives each event as it happens; returning false (its output failed) stops the reports.
using EventSink = std::function<bool(const RunEvent&)>;

// Watches a run's world from construction to destruction and hands its events to the sink,
// numbered by step and by place in the list. It reads the run and never changes it, so a run
// is the same with or without it; a run resumed from its state goes on numbering as the run
// that saved it did, its list and step being the same.
class RunEventRecorder : public AgentEvents {
public:
    RunEventRecorder(SimulationRun& run, EventSink sink);
    ~RunEventRecorder() override;
    RunEventRecorder(const RunEventRecorder&) = delete;
    RunEventRecorder& operator=(const RunEventRecorder&) = delete;

    void happened(AgentEventKind kind, const Agent& agent, const Agent& other) override;

    // The sink refused an event; later events were not handed to it.
    bool failed() const { return failed_; }

private:
    std::uint32_t placeOf(const Agent& agent);

    SimulationRun& run_;
    EventSink sink_;
    bool failed_ = false;
    // The places of the agents numbered so far, the first numbered_ of the list, extended as a
    // later agent is asked for (the list only grows at its end).
    std::unordered_map<const Agent*, std::uint32_t> places_;
    World::const_iterator lastNumbered_;
    std::uint32_t numbered_ = 0;
};
