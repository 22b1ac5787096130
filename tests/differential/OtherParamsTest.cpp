#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "agents/ModelParamCheck.h"
#include "agents/Passes.h"
#include "agents/search/SearchIndex.h"
#include "agents/search/Searches.h"
#include "agents/search/WholeListSearches.h"
#include "tests/differential/TieStates.h"
#include "tests/differential/WalkedSearches.h"
#include "tests/support/WorldCopy.h"
#include "tests/support/WorldDifference.h"

namespace {

// The index against the whole-list walks under numbers other than the defaults: other bands
// for the mood ladder (the index bounds averages against them) and other reaches (which decide
// whom an update hits or mates with, and so which records the index must read again).

ModelParams wideBands() {
    ModelParams p;
    p.ladder = {900.0f, 450.0f, 250.0f, 120.0f};
    return p;
}

ModelParams reach(float value) {
    ModelParams p;
    p.reach = value;
    return p;
}

// Everything moved at once: quick moods and hunger, early rising, other values for the
// agents that come during the run.
ModelParams allChanged() {
    ModelParams p = wideBands();
    p.reach = 55.0f;
    p.moodPeriod = 0.3f;
    p.hungerPeriod = 0.4f;
    p.hungerStep = 4.0f;
    p.risingDelay = 1.5f;
    p.risen = {70.0f, 60.0f, 35.0f, 30.0f};
    p.newborn = {60.0f, 95.0f, 90.0f, 30.0f, 10.0f};
    return p;
}

struct Case {
    const char* name;
    TieState state;
    std::vector<ModelParams> params;  // one for each pass, in turn
    int passes;
    float dt;
};

const Case cases[] = {
    {"wide bands, averages near them",
     {"", 400, 0.0f, 0.0f, 1400.0f, 0.2f, 0.2f, 0.05f, 0.0f, 0.1f, false, 7},
     {wideBands()},
     90,
     0.05f},
    {"wide bands on a lattice",
     {"", 300, 10.0f, 0.0f, 600.0f, 0.3f, 0.3f, 0.1f, 0.3f, 0.2f, false, 1},
     {wideBands()},
     60,
     0.25f},
    {"reach 7, crowded",
     {"", 300, 5.0f, 0.0f, 150.0f, 0.3f, 0.3f, 0.1f, 0.3f, 0.4f, false, 3},
     {reach(7.0f)},
     60,
     0.05f},
    {"reach 55, many couples",
     {"", 150, 5.0f, 0.0f, 300.0f, 0.1f, 0.0f, 0.0f, 0.0f, 0.8f, false, 3},
     {reach(55.0f)},
     40,
     0.05f},
    {"reach 55, dead about to rise",
     {"", 200, 1.0f, 0.0f, 300.0f, 0.2f, 1.0f, 0.5f, 0.1f, 0.1f, false, 4},
     {reach(55.0f)},
     80,
     0.25f},
    {"everything changed",
     {"", 300, 10.0f, 0.0f, 500.0f, 0.3f, 0.3f, 0.2f, 0.2f, 0.3f, false, 11},
     {allChanged()},
     60,
     0.1f},
    {"switched every pass",
     {"", 300, 10.0f, 0.0f, 500.0f, 0.3f, 0.3f, 0.2f, 0.2f, 0.3f, false, 12},
     {ModelParams(), wideBands(), reach(7.0f), allChanged(), reach(55.0f)},
     60,
     0.1f},
    {"positions no grid can place",
     {"", 120, 5.0f, 0.0f, 300.0f, 0.3f, 0.3f, 0.1f, 0.2f, 0.3f, true, 10},
     {allChanged()},
     30,
     0.1f},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class OtherParams : public ::testing::TestWithParam<Case> {};

TEST_P(OtherParams, IndexedPassesMatchWholeListPassesFieldByField) {
    const Case& c = GetParam();
    for (const ModelParams& p : c.params)
        ASSERT_EQ(modelParamProblem(p).text(), "");
    World indexed;
    addTieState(indexed, c.state);
    World walked;
    copyWorld(indexed, walked);
    walked.searchMode = SearchMode::wholeList;
    World byDefault;
    copyWorld(indexed, byDefault);
    for (int pass = 1; pass <= c.passes; ++pass) {
        updatePass(byDefault, c.dt);
        const ModelParams& params = c.params[static_cast<std::size_t>(pass) % c.params.size()];
        indexed.setParams(params);
        walked.setParams(params);
        updatePass(indexed, c.dt);
        updatePass(walked, c.dt);
        ASSERT_EQ(WorldDifference::between(indexed, walked), "") << "after pass " << pass;
        ASSERT_TRUE(decidedAsExpected(indexed.searchIndex().counts(), c.state.oddPositions, pass));
    }
    EXPECT_NE(WorldDifference::between(indexed, byDefault), "") << "the numbers made no difference";
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.name; *p != '\0'; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(States, OtherParams, ::testing::ValuesIn(cases), caseName);

// Mood steps asked one by one from many points of a field, under ladders far from the
// default one, including bands so narrow or so wide that most averages fall on one side.
TEST(OtherLadders, MoodStepsAnswerAsTheWholeListWalks) {
    const MoodLadder ladders[] = {
        {900.0f, 450.0f, 250.0f, 120.0f},
        {601.0f, 600.5f, 600.25f, 600.0f},
        {3.0f, 2.0f, 1.0f, 0.5f},
        {1e6f, 9e5f, 8e5f, 7e5f},
    };
    World world;
    addTieState(world,
                {"field", 2000, 0.0f, 0.0f, 1024.0f, 0.2f, 0.3f, 0.1f, 0.3f, 0.2f, false, 23});
    std::mt19937 random(41);
    std::uniform_real_distribution<float> anywhere(-1500.0f, 2500.0f);
    std::vector<Vector3> points;
    for (int i = 0; i < 300; ++i)
        points.emplace_back(anywhere(random), anywhere(random), 0.0f);

    for (const MoodLadder& ladder : ladders) {
        SCOPED_TRACE(::testing::Message() << "ladder " << ladder.far << ", " << ladder.wide << ", "
                                          << ladder.mid << ", " << ladder.near);
        ModelParams params;
        params.ladder = ladder;
        ASSERT_EQ(modelParamProblem(params).text(), "");
        world.setParams(params);
        SearchIndex& index = world.searchIndex();
        index.prepare();
        const ActiveSearchIndex active(index);
        index.beginUpdate(0);
        for (const Vector3& q : points) {
            SCOPED_TRACE(::testing::Message() << "from (" << q.x << ", " << q.y << ")");
            for (int gender : {0, 1}) {
                EXPECT_EQ(moodStepByOtherGender(world, q, gender),
                          wholeList::moodStepByOtherGender(world, q, gender));
            }
            EXPECT_EQ(moodStepByLivingHumans(world, q),
                      wholeList::moodStepByLivingHumans(world, q));
        }
        EXPECT_EQ(index.counts().searches, 3 * points.size());
        EXPECT_EQ(index.counts().walked, 0u);
    }
}

}  // namespace
