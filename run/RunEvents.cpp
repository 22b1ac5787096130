#include "run/RunEvents.h"

#include "agents/Agent.h"
#include "run/SimulationRun.h"

const char* eventName(AgentEventKind kind) {
    switch (kind) {
        case AgentEventKind::infection:
            return "infection";
        case AgentEventKind::rising:
            return "rising";
        case AgentEventKind::birth:
            return "birth";
        case AgentEventKind::zombieDeath:
            return "zombie_death";
    }
    return "";
}

RunEventRecorder::RunEventRecorder(SimulationRun& run, EventSink sink)
    : run_(run), sink_(std::move(sink)) {
    run_.world().setEvents(this);
}

RunEventRecorder::~RunEventRecorder() {
    run_.world().setEvents(nullptr);
}

std::uint32_t RunEventRecorder::placeOf(const Agent& agent) {
    const World& world = run_.world();
    // Agents appended in this very update (a newborn, a risen zombie) are the last.
    if (&agent == world.back())
        return static_cast<std::uint32_t>(world.size() - 1);
    const auto known = places_.find(&agent);
    if (known != places_.end())
        return known->second;
    auto it = numbered_ == 0 ? world.begin() : std::next(lastNumbered_);
    for (; it != world.end(); ++it) {
        places_.emplace(*it, numbered_);
        lastNumbered_ = it;
        if (*it == &agent)
            return numbered_++;
        ++numbered_;
    }
    return numbered_;  // not in the list: cannot happen for an agent of this world
}

void RunEventRecorder::happened(AgentEventKind kind, const Agent& agent, const Agent& other) {
    if (failed_)
        return;
    RunEvent event;
    // The pass under way has not been counted yet.
    event.step = run_.steps() + 1;
    event.time = static_cast<double>(event.step) * run_.config().dt;
    event.kind = kind;
    event.agent = placeOf(agent);
    event.other = placeOf(other);
    event.x = agent.position.x;
    event.y = agent.position.y;
    failed_ = !sink_(event);
}
