#pragma once

// Event logs written by hand for the epidemic measures' tests.
#include <cstdint>
#include <vector>

#include "run/RunEvents.h"

inline RunEvent event(double time, AgentEventKind kind, std::uint32_t agent, std::uint32_t other,
                      float x = 0.0f, float y = 0.0f) {
    RunEvent e;
    e.time = time;
    e.step = static_cast<long long>(time);
    e.kind = kind;
    e.agent = agent;
    e.other = other;
    e.x = x;
    e.y = y;
    return e;
}

constexpr AgentEventKind infection = AgentEventKind::infection;
constexpr AgentEventKind rising = AgentEventKind::rising;
constexpr AgentEventKind birth = AgentEventKind::birth;
constexpr AgentEventKind zombieDeath = AgentEventKind::zombieDeath;

// Two starting zombies (0, 1) and four humans (2 to 5). Zombie 0 infects humans 2 and 3, who
// rise as zombies 7 and 8; human 4 has a child, 6; zombie 0 is destroyed; zombie 7 infects
// humans 4 and 5, who rise as 9 and 10; then every zombie is destroyed by human 6, the last
// one alive: the humans win and nothing is open.
//   pairs (infector -> case): 0 -> 2 and 0 -> 3 (serial intervals 19 and 21 from the start,
//   no generation interval), 7 -> 4 (generation 30 - 10 = 20, serial 39 - 19 = 20) and
//   7 -> 5 (generation 38 - 10 = 28, serial 47 - 19 = 28).
inline std::vector<RunEvent> chainOutbreak() {
    return {
        event(10, infection, 2, 0, 1.5f, 2.5f),
        event(12, infection, 3, 0, 3.0f, 4.0f),
        event(15, birth, 6, 4),
        event(19, rising, 2, 7),
        event(21, rising, 3, 8),
        event(25, zombieDeath, 0, 4),
        event(30, infection, 4, 7, 5.0f, 6.0f),
        event(38, infection, 5, 7, 7.0f, 8.0f),
        event(39, rising, 4, 9),
        event(40, zombieDeath, 1, 6),
        event(45, zombieDeath, 7, 6),
        event(47, rising, 5, 10),
        event(50, zombieDeath, 8, 6),
        event(55, zombieDeath, 10, 6),
        event(60, zombieDeath, 9, 6),
    };
}

// The same run cut at `seconds`: the events up to then.
inline std::vector<RunEvent> chainOutbreakUpTo(double seconds) {
    std::vector<RunEvent> events;
    for (const RunEvent& e : chainOutbreak()) {
        if (e.time <= seconds)
            events.push_back(e);
    }
    return events;
}
