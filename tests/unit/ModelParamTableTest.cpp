/*
 * Tests the table of model parameters addressed by name, and the checker that reports a bad
 * parameter set. A hand-written list of names, defaults and direct field readers is the reference:
 * the table must list the same names in the same order, each with a unit and a meaning, and its
 * getter and setter must reach exactly that field. Other tests cover rejecting unknown names and
 * writing values and ranges as text. modelParamProblem must name the first out-of-range,
 * non-finite or misordered value in one line.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <set>
#include <string>

#include "agents/ModelParamCheck.h"
#include "agents/ModelParamTable.h"
#include "agents/ModelParams.h"

namespace {

// Each name with the model's number and the field it must reach, written out here on their
// own so that a slip in the table shows.
struct Field {
    // The reader is a captureless lambda turned into a function pointer; it reads the struct
    // member directly, so it does not depend on the table's getter.
    const char* name;
    float byDefault;
    float (*read)(const ModelParams&);
};

// Listed in the struct's declaration order, because the first test compares the table with this
// list index by index.
const Field fields[] = {
    {"zombie.hunger", 50.0f, [](const ModelParams& p) { return p.zombie.hunger; }},
    {"zombie.health", 120.0f, [](const ModelParams& p) { return p.zombie.health; }},
    {"zombie.speed", 20.0f, [](const ModelParams& p) { return p.zombie.speed; }},
    {"zombie.strength", 20.0f, [](const ModelParams& p) { return p.zombie.strength; }},
    {"risen.hunger", 50.0f, [](const ModelParams& p) { return p.risen.hunger; }},
    {"risen.health", 120.0f, [](const ModelParams& p) { return p.risen.health; }},
    {"risen.speed", 20.0f, [](const ModelParams& p) { return p.risen.speed; }},
    {"risen.strength", 20.0f, [](const ModelParams& p) { return p.risen.strength; }},
    {"human.courage", 50.0f, [](const ModelParams& p) { return p.human.courage; }},
    {"human.hornyness", 50.0f, [](const ModelParams& p) { return p.human.hornyness; }},
    {"human.health", 100.0f, [](const ModelParams& p) { return p.human.health; }},
    {"human.speed", 45.0f, [](const ModelParams& p) { return p.human.speed; }},
    {"human.strength", 15.0f, [](const ModelParams& p) { return p.human.strength; }},
    {"newborn.courage", 50.0f, [](const ModelParams& p) { return p.newborn.courage; }},
    {"newborn.hornyness", 0.0f, [](const ModelParams& p) { return p.newborn.hornyness; }},
    {"newborn.health", 100.0f, [](const ModelParams& p) { return p.newborn.health; }},
    {"newborn.speed", 45.0f, [](const ModelParams& p) { return p.newborn.speed; }},
    {"newborn.strength", 15.0f, [](const ModelParams& p) { return p.newborn.strength; }},
    {"reach", 20.0f, [](const ModelParams& p) { return p.reach; }},
    {"mood_period", 2.0f, [](const ModelParams& p) { return p.moodPeriod; }},
    {"hunger_period", 2.0f, [](const ModelParams& p) { return p.hungerPeriod; }},
    {"hunger_step", 1.0f, [](const ModelParams& p) { return p.hungerStep; }},
    {"rising_delay", 10.0f, [](const ModelParams& p) { return p.risingDelay; }},
    {"ladder.far", 600.0f, [](const ModelParams& p) { return p.ladder.far; }},
    {"ladder.wide", 500.0f, [](const ModelParams& p) { return p.ladder.wide; }},
    {"ladder.mid", 300.0f, [](const ModelParams& p) { return p.ladder.mid; }},
    {"ladder.near", 200.0f, [](const ModelParams& p) { return p.ladder.near; }},
};

TEST(ModelParamTable, ListsEveryFieldOnceInTheStructsOrder) {
    const auto& table = modelParamTable();
    // An assertion rather than an expectation, so that the loop's fields[i] never runs past the
    // end of this list.
    ASSERT_EQ(table.size(), std::size(fields));
    std::set<std::string> names;
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_STREQ(table[i].name, fields[i].name);
        EXPECT_NE(std::string(table[i].unit), "") << table[i].name;
        EXPECT_NE(std::string(table[i].meaning), "") << table[i].name;
        names.insert(table[i].name);
    }
    // Names were collected into a set, so equal sizes mean no name repeats.
    EXPECT_EQ(names.size(), table.size());
    // Holds only while every member of ModelParams is a float with no padding: 27 fields give 108
    // bytes. A field added to the struct but not to the table makes the sizes differ.
    EXPECT_EQ(sizeof(ModelParams), table.size() * sizeof(float)) << "a field the table misses";
}

// Setting one field by name changes that field and no other.
TEST(ModelParamTable, GetsAndSetsEachFieldByName) {
    const ModelParams defaults;
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        const ModelParamInfo* info = findModelParam(f.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(f.read(defaults), f.byDefault);
        EXPECT_EQ(info->get(defaults), f.byDefault);

        // Each field gets a fresh default set, so changes do not pile up across iterations. 7.25
        // is exact in binary and differs from every default, so a setter that hits the wrong field
        // shows up in the loop below.
        ModelParams changed;
        info->set(changed, 7.25f);
        EXPECT_EQ(f.read(changed), 7.25f);
        EXPECT_EQ(info->get(changed), 7.25f);
        for (const Field& other : fields) {
            // Addresses are compared so that only the field just set is skipped.
            if (&other != &f) {
                EXPECT_EQ(other.read(changed), other.byDefault) << other.name;
            }
        }
    }
}

// Near misses: empty, a group without a member, a trailing space, different case, an extra
// component, the C++ member name instead of the table name, and made-up members. Lookup must match
// exactly.
TEST(ModelParamTable, KnowsNoOtherName) {
    for (const char* name : {"", "zombie", "reach ", "Reach", "zombie.hunger.x", "moodPeriod",
                             "ladder.edge", "newborn.gender"}) {
        EXPECT_EQ(findModelParam(name), nullptr) << '"' << name << '"';
    }
}

// The expected strings follow printf's %g style, with two-digit exponents, and ranges use square
// brackets for inclusive ends and parentheses for exclusive ones.
TEST(ModelParamTable, WritesValuesAndRangesShortestFirst) {
    EXPECT_EQ(paramValueText(20.0f), "20");
    EXPECT_EQ(paramValueText(600.0f), "600");
    EXPECT_EQ(paramValueText(10000.0f), "10000");
    EXPECT_EQ(paramValueText(1e-5f), "1e-05");
    EXPECT_EQ(paramValueText(0.1f), "0.1");
    EXPECT_EQ(paramValueText(1e6f), "1e+06");
    EXPECT_EQ(paramValueText(-2.5f), "-2.5");
    // 2^24 + 1 has no float form, so the literal itself is already 16777216 before it is written.
    EXPECT_EQ(paramValueText(16777217.0f), "16777216");
    EXPECT_EQ(paramValueText(std::numeric_limits<float>::quiet_NaN()), "nan");
    EXPECT_EQ(paramValueText(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(findModelParam("human.courage")->rangeText(), "[0, 100]");
    EXPECT_EQ(findModelParam("reach")->rangeText(), "(0, 1e+06]");
}

TEST(ModelParamCheck, TheDefaultsPass) {
    // Empty text means no problem was found.
    EXPECT_EQ(modelParamProblem(ModelParams()).text(), "");
}

struct CheckCase {
    const char* name;
    float value;
    const char* problem;  // empty: the value passes
};

const float notANumber = std::numeric_limits<float>::quiet_NaN();
// Sign plays no part in these reports: a negated NaN is still reported as not a number, and both
// infinities as infinite.
const float infinity = std::numeric_limits<float>::infinity();

// One field changed at a time; ranges are inclusive where the model still makes sense at the
// end itself.
const CheckCase checkCases[] = {
    {"zombie.hunger", 0.0f, ""},
    {"zombie.hunger", 100.0f, ""},
    {"zombie.hunger", 100.5f, "zombie.hunger is 100.5, outside [0, 100] points"},
    {"risen.hunger", -1.0f, "risen.hunger is -1, outside [0, 100] points"},
    {"human.courage", -0.25f, "human.courage is -0.25, outside [0, 100] points"},
    {"newborn.hornyness", 101.0f, "newborn.hornyness is 101, outside [0, 100] points"},
    {"human.health", 0.0f, "human.health is 0, outside (0, 1e+06] hit points"},
    {"risen.health", 1e-30f, ""},
    {"zombie.health", 1e6f, ""},
    {"zombie.health", 2e6f, "zombie.health is 2e+06, outside (0, 1e+06] hit points"},
    {"human.speed", 0.0f, ""},
    {"newborn.speed", 1e4f, ""},
    {"zombie.speed", -5.0f, "zombie.speed is -5, outside [0, 10000] pixels/s"},
    {"risen.strength", 0.0f, ""},
    {"newborn.strength", 10001.0f, "newborn.strength is 10001, outside [0, 10000] hit points/s"},
    {"reach", 0.0f, "reach is 0, outside (0, 1e+06] pixels"},
    {"reach", 0.001f, ""},
    {"mood_period", 0.0f, "mood_period is 0, outside (0, 1e+06] s"},
    {"hunger_period", -2.0f, "hunger_period is -2, outside (0, 1e+06] s"},
    {"hunger_step", 0.0f, ""},
    {"hunger_step", -1.0f, "hunger_step is -1, outside [0, 100] points"},
    {"rising_delay", 0.0f, ""},
    {"rising_delay", -0.5f, "rising_delay is -0.5, outside [0, 1e+06] s"},
    {"ladder.near", 0.0f, "ladder.near is 0, outside (0, 1e+06] pixels"},
    {"reach", notANumber, "reach is not a number"},
    {"human.hornyness", -notANumber, "human.hornyness is not a number"},
    {"hunger_step", infinity, "hunger_step is infinite"},
    {"zombie.speed", -infinity, "zombie.speed is infinite"},
    // The bands must keep far > wide > mid > near.
    {"ladder.far", 500.0f,
     "the ladder's bands must descend, ladder.far > ladder.wide > ladder.mid > ladder.near, but "
     "are 500, 500, 300, 200"},
    {"ladder.wide", 299.5f,
     "the ladder's bands must descend, ladder.far > ladder.wide > ladder.mid > ladder.near, but "
     "are 600, 299.5, 300, 200"},
    {"ladder.near", 300.0f,
     "the ladder's bands must descend, ladder.far > ladder.wide > ladder.mid > ladder.near, but "
     "are 600, 500, 300, 300"},
    {"ladder.far", 1e6f, ""},
    {"ladder.near", 299.9f, ""},
};

TEST(ModelParamCheck, NamesTheFirstProblemInOneLine) {
    for (const CheckCase& c : checkCases) {
        SCOPED_TRACE(::testing::Message() << c.name << " = " << c.value);
        ModelParams params;
        findModelParam(c.name)->set(params, c.value);
        EXPECT_EQ(modelParamProblem(params).text(), c.problem);
        // A field's own range admits the value unless the problem text starts with that field's
        // name; rfind at position 0 tests that prefix. A value that breaks only the ladder's
        // order, such as ladder.far = 500, is still admitted, because that message starts with
        // "the ladder's bands".
        EXPECT_EQ(findModelParam(c.name)->admits(c.value),
                  std::string(c.problem).rfind(c.name, 0) != 0);
    }
}

// Of several problems the one first in table order is named.
TEST(ModelParamCheck, FieldsBeforeTheLadderInTableOrder) {
    // Three problems at once: near 900 breaks the ladder's order, reach -1 is out of range, and
    // speed is NaN. human.speed stands before reach and the ladder in table order, so it is the
    // one named.
    ModelParams params;
    params.ladder.near = 900.0f;
    params.reach = -1.0f;
    params.human.speed = notANumber;
    EXPECT_EQ(modelParamProblem(params).text(), "human.speed is not a number");
}

}  // namespace
