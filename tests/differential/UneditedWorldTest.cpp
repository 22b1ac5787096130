// Worlds that say only their passes change them (editedBetweenPasses false): the index then
// reads only what each pass changes and what is appended, and must still answer as the
// whole-list walks do; the census it keeps must be the census of a walk after every pass.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "agents/AgentTally.h"
#include "agents/Human.h"
#include "agents/Zombie.h"
#include "agents/Passes.h"
#include "agents/search/SearchIndex.h"
#include "tests/differential/TieStates.h"
#include "tests/differential/WalkedSearches.h"
#include "tests/support/OutbreakStates.h"
#include "tests/support/WorldCopy.h"
#include "tests/support/WorldDifference.h"

namespace {

AgentTally walkedTally(const World& world) {
    AgentTally tally;
    for (const Agent* agent : world)
        tally.add(AgentTally::keyOf(*agent, AgentTally::classOf(*agent)));
    return tally;
}

testing::AssertionResult tallyIsTheWalks(const World& world) {
    const AgentTally* kept = world.tallyAfterPass();
    if (kept == nullptr)
        return testing::AssertionFailure() << "no tally after the pass";
    const AgentTally walked = walkedTally(world);
    for (std::size_t k = 0; k < AgentTally::keys; ++k) {
        if (kept->counts[k] != walked.counts[k])
            return testing::AssertionFailure() << "sort " << k << ": " << kept->counts[k]
                                               << " kept, " << walked.counts[k] << " walked";
    }
    return testing::AssertionSuccess();
}

struct Case {
    TieState state;
    int passes;
    float dt;
};

const Case cases[] = {
    {{"crowded lattice", 300, 10.0f, 0.0f, 200.0f, 0.3f, 0.3f, 0.1f, 0.3f, 0.2f, false, 1}, 60,
     0.05f},
    {{"many couples, many births", 150, 5.0f, 0.0f, 60.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.8f, false, 3},
     40, 0.05f},
    {{"dead about to rise", 200, 1.0f, 0.0f, 300.0f, 0.2f, 1.0f, 0.5f, 0.1f, 0.1f, false, 4}, 80,
     0.25f},
    {{"big steps", 150, 2.0f, 0.0f, 500.0f, 0.3f, 0.3f, 0.2f, 0.2f, 0.3f, false, 8}, 30, 2.5f},
    {{"positions no grid can place", 120, 5.0f, 0.0f, 300.0f, 0.3f, 0.3f, 0.1f, 0.2f, 0.3f, true,
      10},
     30, 0.1f},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.state.name;
}

class UneditedWorlds : public ::testing::TestWithParam<Case> {};

// Newcomers appended between passes (at a random agent's place) are the one change a world
// that is not edited may see from outside.
TEST_P(UneditedWorlds, IndexedPassesMatchWholeListPassesAndKeepTheCensus) {
    const Case& c = GetParam();
    World indexed;
    addTieState(indexed, c.state);
    indexed.editedBetweenPasses = false;
    World walked;
    copyWorld(indexed, walked);
    walked.searchMode = SearchMode::wholeList;
    std::mt19937 random(static_cast<unsigned>(c.state.seed));
    for (int pass = 1; pass <= c.passes; ++pass) {
        if (pass % 3 == 0) {
            const Vector3 spot = indexed[random() % indexed.size()]->position;
            for (World* world : {&indexed, &walked}) {
                if (pass % 2 == 0) {
                    world->push_back(Zombie::fresh(spot));
                } else {
                    world->push_back(Human::starting(pass % 4 == 1, spot));
                }
            }
        }
        updatePass(indexed, c.dt);
        updatePass(walked, c.dt);
        ASSERT_EQ(WorldDifference::between(indexed, walked), "") << "after pass " << pass;
        ASSERT_TRUE(decidedAsExpected(indexed.searchIndex().counts(), c.state.oddPositions, pass));
        ASSERT_TRUE(tallyIsTheWalks(indexed)) << "after pass " << pass;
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

INSTANTIATE_TEST_SUITE_P(States, UneditedWorlds, ::testing::ValuesIn(cases), caseName);

// A world that allowed edits over its last pass catches up with fields set after it, even
// when it has said since that only passes change it.
TEST(UneditedWorld, CatchesUpWithEditsMadeWhileTheyWereAllowed) {
    World indexed;
    addTieState(indexed,
                {"lattice", 300, 10.0f, 0.0f, 300.0f, 0.3f, 0.3f, 0.1f, 0.3f, 0.2f, false, 11});
    World walked;
    copyWorld(indexed, walked);
    walked.searchMode = SearchMode::wholeList;
    for (int pass = 1; pass <= 30; ++pass) {
        if (pass % 5 == 0) {
            for (World* world : {&indexed, &walked}) {
                Agent* moved = (*world)[static_cast<std::size_t>(pass) % world->size()];
                moved->position = Vector3(150.0f, 150.0f, 0.0f);
                (*world)[static_cast<std::size_t>(pass) + 7]->alive = false;
            }
        }
        // Edits allowed over the passes before each edit, not over the pass after it.
        indexed.editedBetweenPasses = pass % 5 == 4;
        updatePass(indexed, 0.05f);
        updatePass(walked, 0.05f);
        ASSERT_EQ(WorldDifference::between(indexed, walked), "") << "after pass " << pass;
        ASSERT_EQ(indexed.searchIndex().counts().walked, 0u) << "after pass " << pass;
        ASSERT_TRUE(tallyIsTheWalks(indexed)) << "after pass " << pass;
    }
}

// Seed 1 on the small city, as a run of dreadmoor-sim steps it: the census after every frame
// up to the first risings, then a few frames against the whole-list walks.
TEST(UneditedWorld, SmallCityKeepsTheCensusAndMatchesTheWalks) {
    World indexed;
    outbreak::start(indexed, 1, outbreak::smallCity);
    indexed.editedBetweenPasses = false;
    for (std::size_t frame = 1; frame <= 400; ++frame) {
        updatePass(indexed, outbreak::explosionStep);
        ASSERT_TRUE(tallyIsTheWalks(indexed)) << "after frame " << frame;
        ASSERT_EQ(indexed.searchIndex().counts().walked, 0u) << "after frame " << frame;
    }
    World walked;
    copyWorld(indexed, walked);
    walked.searchMode = SearchMode::wholeList;
    for (std::size_t frame = 401; frame <= 403; ++frame) {
        updatePass(indexed, outbreak::explosionStep);
        updatePass(walked, outbreak::explosionStep);
        ASSERT_EQ(WorldDifference::between(indexed, walked), "") << "after frame " << frame;
    }
}

// Agents appended between passes, and a world that has grown since its last pass, have no
// tally until the next pass reads them.
TEST(UneditedWorld, TallyOnlyOnceAPassHasReadEveryAgent) {
    World world;
    EXPECT_EQ(world.tallyAfterPass(), nullptr);
    world.push_back(Human::starting(0, Vector3(10.0f, 10.0f, 0.0f)));
    updatePass(world, 0.05f);
    ASSERT_NE(world.tallyAfterPass(), nullptr);
    world.push_back(Human::starting(1, Vector3(20.0f, 10.0f, 0.0f)));
    EXPECT_EQ(world.tallyAfterPass(), nullptr);
    updatePass(world, 0.05f);
    EXPECT_TRUE(tallyIsTheWalks(world));
    World other;
    other.splice(other.end(), world);
    EXPECT_EQ(world.tallyAfterPass(), nullptr);
    EXPECT_EQ(other.tallyAfterPass(), nullptr);
    updatePass(other, 0.05f);
    EXPECT_TRUE(tallyIsTheWalks(other));
}

}  // namespace
