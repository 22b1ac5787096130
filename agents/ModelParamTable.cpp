#include "agents/ModelParamTable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The unit and range that fields of one sort share.
struct Sort {
    const char* unit;
    float min;
    float max;
    bool minIncluded;
    bool maxIncluded;
};

// The 0 to 100 scale of the fuzzy sets.
constexpr Sort scaleValue{"points", 0.0f, 100.0f, true, true};
// The widest values are far beyond any field or run the model is meant for, yet small enough
// that sums and products of them stay far from a float's overflow.
constexpr Sort health{"hit points", 0.0f, 1e6f, false, true};
constexpr Sort speed{"pixels/s", 0.0f, 1e4f, true, true};
constexpr Sort strength{"hit points/s", 0.0f, 1e4f, true, true};
constexpr Sort distance{"pixels", 0.0f, 1e6f, false, true};
constexpr Sort period{"s", 0.0f, 1e6f, false, true};
constexpr Sort delay{"s", 0.0f, 1e6f, true, true};

ModelParamInfo entry(const char* name, const Sort& s, const char* meaning,
                     float& (*field)(ModelParams&)) {
    return {name, s.unit, meaning, s.min, s.max, s.minIncluded, s.maxIncluded, field};
}

std::vector<ModelParamInfo> makeTable() {
    using P = ModelParams;
    return {
        entry("zombie.hunger", scaleValue, "hunger of each zombie of the starting population",
              [](P& p) -> float& { return p.zombie.hunger; }),
        entry("zombie.health", health, "health of each zombie of the starting population",
              [](P& p) -> float& { return p.zombie.health; }),
        entry("zombie.speed", speed, "speed of each zombie of the starting population",
              [](P& p) -> float& { return p.zombie.speed; }),
        entry("zombie.strength", strength,
              "damage per second dealt by a zombie of the starting population",
              [](P& p) -> float& { return p.zombie.strength; }),

        entry("risen.hunger", scaleValue, "hunger of a zombie risen from a dead human",
              [](P& p) -> float& { return p.risen.hunger; }),
        entry("risen.health", health, "health of a zombie risen from a dead human",
              [](P& p) -> float& { return p.risen.health; }),
        entry("risen.speed", speed, "speed of a zombie risen from a dead human",
              [](P& p) -> float& { return p.risen.speed; }),
        entry("risen.strength", strength,
              "damage per second dealt by a zombie risen from a dead human",
              [](P& p) -> float& { return p.risen.strength; }),

        entry("human.courage", scaleValue, "courage of each human of the starting population",
              [](P& p) -> float& { return p.human.courage; }),
        entry("human.hornyness", scaleValue, "hornyness of each human of the starting population",
              [](P& p) -> float& { return p.human.hornyness; }),
        entry("human.health", health, "health of each human of the starting population",
              [](P& p) -> float& { return p.human.health; }),
        entry("human.speed", speed, "speed of each human of the starting population",
              [](P& p) -> float& { return p.human.speed; }),
        entry("human.strength", strength,
              "damage per second dealt by a human of the starting population",
              [](P& p) -> float& { return p.human.strength; }),

        entry("newborn.courage", scaleValue, "courage of a newborn human",
              [](P& p) -> float& { return p.newborn.courage; }),
        entry("newborn.hornyness", scaleValue, "hornyness of a newborn human",
              [](P& p) -> float& { return p.newborn.hornyness; }),
        entry("newborn.health", health, "health of a newborn human",
              [](P& p) -> float& { return p.newborn.health; }),
        entry("newborn.speed", speed, "speed of a newborn human",
              [](P& p) -> float& { return p.newborn.speed; }),
        entry("newborn.strength", strength, "damage per second dealt by a newborn human",
              [](P& p) -> float& { return p.newborn.strength; }),

        entry("reach", distance,
              "distance within which attacks land, forward moves stop and couples mate",
              [](P& p) -> float& { return p.reach; }),
        entry("mood_period", period, "time between two adjustments of a living human's moods",
              [](P& p) -> float& { return p.moodPeriod; }),
        entry("hunger_period", period, "time between two growths of a living zombie's hunger",
              [](P& p) -> float& { return p.hungerPeriod; }),
        entry("hunger_step", scaleValue, "hunger a living zombie gains each hunger_period",
              [](P& p) -> float& { return p.hungerStep; }),
        entry(
            "rising_delay", delay,
            "a dead human rises once its timer, run on from its last mood adjustment, passes this",
            [](P& p) -> float& { return p.risingDelay; }),

        // A human's hornyness and courage change at each adjustment by a step that the average
        // distance to the humans it counts decides.
        entry("ladder.far", distance, "beyond this average distance a human's mood falls by 2",
              [](P& p) -> float& { return p.ladder.far; }),
        entry("ladder.wide", distance,
              "beyond this average distance, up to ladder.far, a mood falls by 1",
              [](P& p) -> float& { return p.ladder.wide; }),
        entry("ladder.mid", distance,
              "beyond this average distance, up to ladder.wide, a mood stays",
              [](P& p) -> float& { return p.ladder.mid; }),
        entry("ladder.near", distance,
              "beyond this average distance, up to ladder.mid, a mood rises by 1; within, by 2",
              [](P& p) -> float& { return p.ladder.near; }),
    };
}

}  // namespace

bool ModelParamInfo::admits(float value) const {
    const bool aboveMin = minIncluded ? value >= min : value > min;
    const bool belowMax = maxIncluded ? value <= max : value < max;
    return aboveMin && belowMax;  // NaN is neither
}

std::string ModelParamInfo::rangeText() const {
    return (minIncluded ? "[" : "(") + paramValueText(min) + ", " + paramValueText(max) +
           (maxIncluded ? "]" : ")");
}

const std::vector<ModelParamInfo>& modelParamTable() {
    static const std::vector<ModelParamInfo> table = makeTable();
    return table;
}

const ModelParamInfo* findModelParam(std::string_view name) {
    for (const ModelParamInfo& info : modelParamTable()) {
        if (name == info.name)
            return &info;
    }
    return nullptr;
}

std::string paramValueText(float value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0.0f ? "-inf" : "inf";
    // %g with too few digits for an integer turns to an exponent ("6e+02" for 600): of the
    // texts that read back exactly, the shortest wins, and on equal length the one without.
    std::string best;
    for (int digits = 1; digits <= 9; ++digits) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) != value)
            continue;
        const std::string candidate = text;
        if (best.empty() || candidate.size() < best.size() ||
            (candidate.size() == best.size() && best.find('e') != std::string::npos)) {
            best = candidate;
        }
    }
    return best;
}
