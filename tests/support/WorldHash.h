/*
 * Reduces a whole world to one 64-bit FNV-1a value, so that two runs can be compared by a single
 * number. hashWorld numbers the agents by place, then feeds the world size and each agent's
 * fields, in world order, through Fnv1a; floats enter as their raw bits and every integer as four
 * bytes, lowest first.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "agents/Human.h"
#include "agents/World.h"
#include "agents/Zombie.h"

// 64-bit FNV-1a over the bit patterns of values, so that -0 and NaN payloads count too.
class Fnv1a {
public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            // Each byte is xored in, then the hash is multiplied by the 64-bit FNV prime, wrapping
            // modulo 2^64.
            hash_ *= 1099511628211ull;
        }
    }
    void add(float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        add(bits);
    }
    void add(const Vector3& v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(std::uint32_t value) {
        unsigned char b[4];
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<unsigned char>(value >> (8 * i));
        bytes(b, sizeof b);
    }
    void add(std::int32_t value) { add(static_cast<std::uint32_t>(value)); }
    void add(bool value) { add(static_cast<std::uint32_t>(value ? 1 : 0)); }

    std::uint64_t value() const { return hash_; }

private:
    // The 64-bit FNV offset basis, the value before any byte.
    std::uint64_t hash_ = 14695981039346656037ull;
};

// Every field of every agent in world order; a target counts as its index in the world
// (-1 for none), and the class of each agent counts as well.
inline std::uint64_t hashWorld(const World& world) {
    std::unordered_map<const Agent*, std::int32_t> index;
    for (const Agent* agent : world)
        index.emplace(agent, static_cast<std::int32_t>(index.size()));

    Fnv1a h;
    h.add(static_cast<std::uint32_t>(world.size()));
    for (const Agent* agent : world) {
        // A target enters as its place in this world, -1 for none, so a copy pointing at its own
        // agents hashes alike; at throws for a target outside the world.
        h.add(agent->target == nullptr ? std::int32_t(-1) : index.at(agent->target));
        h.add(agent->kind);
        h.add(agent->position);
        h.add(agent->heading);
        h.add(agent->timer);
        h.add(agent->health);
        h.add(agent->speed);
        h.add(agent->strength);
        h.add(agent->alive);
        h.add(agent->fleeing);
        h.add(agent->colour);
        if (const auto* human = dynamic_cast<const Human*>(agent)) {
            // The tag 0 or 1 keeps a human and a zombie with equal shared fields apart; an agent
            // of neither class adds no tag.
            h.add(std::int32_t(0));
            h.add(std::int32_t(human->gender));
            h.add(human->courage);
            h.add(human->hornyness);
        } else if (const auto* zombie = dynamic_cast<const Zombie*>(agent)) {
            h.add(std::int32_t(1));
            h.add(zombie->hunger);
        }
    }
    return h.value();
}
