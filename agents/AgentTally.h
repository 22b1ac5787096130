#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class Agent;

// How many agents of a world there are of each sort that a census tells apart: by class
// (Human, Zombie or another), by kind, alive or dead, and for humans by gender (0, or any
// other). An index kept up to date through a pass keeps one, changing it as each agent
// changes, so that a census after the pass reads a few counters instead of the world.
struct AgentTally {
    enum Class : std::uint8_t { humanClass, zombieClass, otherClass };
    enum Kind : std::uint8_t { humanKindKey, zombieKindKey, otherKind };

    // An agent's sort, packed into one small number.
    using Key = std::uint8_t;
    static constexpr std::size_t keys = 3 * 3 * 2 * 2;
    static constexpr Key key(Class c, Kind kind, bool alive, bool gender0) {
        return static_cast<Key>(((c * 3 + kind) * 2 + (alive ? 1 : 0)) * 2 + (gender0 ? 1 : 0));
    }
    static Class classOf(Key k) { return static_cast<Class>(k / 12); }
    static Kind kindOf(Key k) { return static_cast<Kind>(k / 4 % 3); }
    static bool aliveOf(Key k) { return (k / 2 & 1) != 0; }
    static bool gender0Of(Key k) { return (k & 1) != 0; }

    // The class of an agent, which never changes; read once (it asks the agent's type).
    static Class classOf(const Agent& agent);
    // The sort of an agent of that class as it is now.
    static Key keyOf(const Agent& agent, Class c);

    std::array<std::int64_t, keys> counts{};

    void add(Key k) { ++counts[k]; }
    void move(Key from, Key to) {
        --counts[from];
        ++counts[to];
    }
};
