/*
 * Compares two worlds agent by agent in world order and reports the first mismatch as a short
 * text, or an empty string when none is found. between checks the sizes, maps each world's agents
 * to their places, then walks both lists in step and hands each pair to agents. agents checks the
 * shared fields in a fixed order, then the human or zombie fields. Floats match only bit for bit,
 * so 0 and -0 differ while a NaN matches a NaN with the same bits.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <unordered_map>

#include "agents/Human.h"
#include "agents/World.h"
#include "agents/Zombie.h"

// The first difference between two worlds, compared field by field in world order with
// floats bit for bit and targets by their place in the world; empty when there is none.
class WorldDifference {
public:
    static std::string between(const World& a, const World& b) {
        // Sizes come first, so the paired walk below, which tests only ia for its end, keeps ib
        // inside its own list.
        if (a.size() != b.size())
            return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
        const auto placesA = places(a);
        const auto placesB = places(b);
        std::size_t i = 0;
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib, ++i) {
            const std::string d = agents(**ia, **ib, placesA, placesB);
            if (!d.empty())
                return "agent " + std::to_string(i) + ": " + d;
        }
        return "";
    }

private:
    using Places = std::unordered_map<const Agent*, long>;

    static Places places(const World& world) {
        Places p;
        // Each agent gets the count of agents placed before it, so the first is 0; emplace leaves
        // an agent listed twice at its first place.
        for (const Agent* agent : world)
            p.emplace(agent, static_cast<long>(p.size()));
        return p;
    }

    static bool same(float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; }
    static bool same(const Vector3& u, const Vector3& v) {
        return same(u.x, v.x) && same(u.y, v.y) && same(u.z, v.z);
    }
    static std::string text(const Vector3& v) {
        std::ostringstream s;
        // Nine significant digits are enough to tell any two distinct floats apart in the text.
        s.precision(9);
        s << '(' << v.x << ", " << v.y << ", " << v.z << ')';
        return s.str();
    }
    // A lone float prints as (f, 0, 0).
    static std::string text(float f) { return text(Vector3(f, 0.0f, 0.0f)); }

    static std::string agents(const Agent& x, const Agent& y, const Places& px, const Places& py) {
        // Targets are compared by place, -1 for none, so a world and its copy agree when they
        // point at corresponding agents; at throws std::out_of_range for a target outside its
        // world.
        const long tx = x.target == nullptr ? -1 : px.at(x.target);
        const long ty = y.target == nullptr ? -1 : py.at(y.target);
        if (tx != ty)
            return "target " + std::to_string(tx) + " and " + std::to_string(ty);
        if (x.kind != y.kind)
            return "kind";
        if (!same(x.position, y.position)) {
            return "position " + text(x.position) + " and " + text(y.position);
        }
        if (!same(x.heading, y.heading))
            return "heading " + text(x.heading) + " and " + text(y.heading);
        if (!same(x.timer, y.timer))
            return "timer " + text(x.timer) + " and " + text(y.timer);
        if (!same(x.health, y.health))
            return "health " + text(x.health) + " and " + text(y.health);
        if (!same(x.speed, y.speed) || !same(x.strength, y.strength))
            return "speed or strength";
        if (x.alive != y.alive)
            return "alive";
        if (x.fleeing != y.fleeing)
            return "fleeing";
        if (!same(x.colour, y.colour))
            return "colour";
        const auto* hx = dynamic_cast<const Human*>(&x);
        const auto* hy = dynamic_cast<const Human*>(&y);
        // A human paired with a non-human differs here even when every shared field agreed.
        if ((hx == nullptr) != (hy == nullptr))
            return "class";
        if (hx != nullptr) {
            if (hx->gender != hy->gender)
                return "gender";
            if (!same(hx->courage, hy->courage)) {
                return "courage " + text(hx->courage) + " and " + text(hy->courage);
            }
            if (!same(hx->hornyness, hy->hornyness)) {
                return "hornyness " + text(hx->hornyness) + " and " + text(hy->hornyness);
            }
            return "";
        }
        // Neither agent is a Human here, so each is read as a Zombie.
        const auto& zx = static_cast<const Zombie&>(x);
        const auto& zy = static_cast<const Zombie&>(y);
        if (!same(zx.hunger, zy.hunger))
            return "hunger " + text(zx.hunger) + " and " + text(zy.hunger);
        return "";
    }
};
