#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "agents/Human.h"
#include "agents/Passes.h"
#include "agents/search/SearchIndex.h"
#include "tests/differential/TieStates.h"
#include "tests/differential/WalkedSearches.h"
#include "tests/support/WorldCopy.h"
#include "tests/support/WorldDifference.h"

namespace {

struct Case {
    TieState state;
    int passes;
    float dt;
    bool meddle = false;  // change the world between passes, as the user and tests do
};

// Between two passes: drags one agent anywhere (far off the field too), sets another's moods,
// kills a third and appends a newcomer; the same in both worlds.
void meddle(World& world, int pass) {
    std::mt19937 random(static_cast<unsigned>(pass));
    std::uniform_real_distribution<float> anywhere(-2000.0f, 3000.0f), mood(0.0f, 100.0f);
    std::vector<Agent*> agents(world.begin(), world.end());
    auto some = [&] { return agents[random() % agents.size()]; };
    some()->position = Vector3(anywhere(random), anywhere(random), 0.0f);
    if (auto* human = dynamic_cast<Human*>(some())) {
        human->courage = std::round(mood(random));
        human->hornyness = std::round(mood(random));
    }
    some()->alive = false;
    Human* arrival = Human::starting(pass % 2, agents.front()->position);
    arrival->hornyness = 95.0f;
    world.push_back(arrival);
}

// Every state runs with the index and with the whole-list walks side by side.
const Case cases[] = {
    {{"crowded lattice", 300, 10.0f, 0.0f, 200.0f, 0.3f, 0.3f, 0.1f, 0.3f, 0.2f, false, 1},
     60,
     0.05f},
    {{"equal distances everywhere", 200, 50.0f, 0.0f, 400.0f, 0.3f, 0.5f, 0.2f, 0.2f, 0.2f, false,
      2},
     60,
     0.1f},
    {{"many couples, many births", 150, 5.0f, 0.0f, 60.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.8f, false, 3},
     40,
     0.05f},
    {{"dead about to rise", 200, 1.0f, 0.0f, 300.0f, 0.2f, 1.0f, 0.5f, 0.1f, 0.1f, false, 4},
     80,
     0.25f},
    {{"off the field", 250, 0.0f, -3000.0f, 3000.0f, 0.3f, 0.3f, 0.1f, 0.2f, 0.2f, false, 5},
     40,
     0.5f},
    {{"negative lattice", 250, 25.0f, -500.0f, -100.0f, 0.3f, 0.3f, 0.1f, 0.2f, 0.3f, false, 6},
     40,
     0.05f},
    // Coordinates of a vast field: 64 apart at 1e9 (a float's spacing there), and spread over
    // 1e17, where distances are huge but must still compare as the walk's.
    {{"vast field, coarse floats", 250, 64.0f, 1e9f, 1e9f + 3000.0f, 0.3f, 0.3f, 0.1f, 0.2f, 0.3f,
      false, 12},
     40,
     0.5f},
    {{"vast field, far apart", 250, 0.0f, -1e17f, 1e17f, 0.3f, 0.3f, 0.1f, 0.2f, 0.3f, false, 13},
     40,
     0.5f},
    {{"averages near the ladder", 400, 0.0f, 0.0f, 1024.0f, 0.2f, 0.2f, 0.05f, 0.0f, 0.1f, false,
      7},
     90,
     0.05f},
    {{"big steps", 150, 2.0f, 0.0f, 500.0f, 0.3f, 0.3f, 0.2f, 0.2f, 0.3f, false, 8}, 30, 2.5f},
    {{"nobody of one gender left", 3, 0.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false, 9},
     50,
     0.5f},
    {{"positions no grid can place", 120, 5.0f, 0.0f, 300.0f, 0.3f, 0.3f, 0.1f, 0.2f, 0.3f, true,
      10},
     30,
     0.1f},
    {{"changed between passes", 300, 10.0f, 0.0f, 300.0f, 0.3f, 0.3f, 0.1f, 0.3f, 0.2f, false, 11},
     80,
     0.05f,
     true},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.state.name;
}

class RandomStates : public ::testing::TestWithParam<Case> {};

TEST_P(RandomStates, IndexedPassesMatchWholeListPassesFieldByField) {
    const Case& c = GetParam();
    World indexed;
    addTieState(indexed, c.state);
    World walked;
    copyWorld(indexed, walked);
    walked.searchMode = SearchMode::wholeList;
    for (int pass = 1; pass <= c.passes; ++pass) {
        if (c.meddle) {
            meddle(indexed, pass);
            meddle(walked, pass);
        }
        updatePass(indexed, c.dt);
        updatePass(walked, c.dt);
        const std::string difference = WorldDifference::between(indexed, walked);
        ASSERT_EQ(difference, "") << "after pass " << pass;
        ASSERT_TRUE(decidedAsExpected(indexed.searchIndex().counts(), c.state.oddPositions, pass));
    }
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.state.name; *p != '\0'; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(States, RandomStates, ::testing::ValuesIn(cases), caseName);

}  // namespace
