#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "agents/Human.h"
#include "agents/World.h"
#include "agents/search/MoodLadder.h"
#include "agents/search/SearchIndex.h"
#include "agents/search/Searches.h"
#include "agents/search/WholeListSearches.h"

namespace {

// Averages a hair's breadth from an edge of the mood ladder. The walk averages single-precision
// distances, whose rounding can carry a distance across the middle between two floats; the
// index's bounds follow the exact distances. Here the single-precision distance from the asker,
// at the origin, to the other human is `walkDistance` (an edge of the ladder, or twice one when
// the asker counts in the average, or the float just above either) while the exact distance
// lies about half a unit in the last place beyond the middle towards the next float, so that
// the exact average and the walk's round to floats on the two sides of the edge. Only bounds
// whose margins cover the rounding of single-precision distances (some parts in 1e7) hand
// these to the walk, where bounds a hundred times too tight decide them wrongly.
struct EdgeCase {
    const char* name;
    float x;
    float y;
    float walkDistance;
    bool askerCounts;  // the average over every living human, else over the other gender
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

const EdgeCase cases[] = {
    {"nearAbove", 43.4000015f, 195.234329f, 200.0f, false},
    {"nearBelow", 40.5999985f, 195.835754f, 200.000015f, false},
    {"midAbove", 61.2000008f, 293.691284f, 300.0f, false},
    {"midBelow", 91.6800003f, 285.64801f, 300.000031f, false},
    {"wideAbove", 223.600006f, 447.21701f, 500.0f, false},
    {"wideBelow", 100.099998f, 489.877533f, 500.000031f, false},
    {"farAbove", 122.400002f, 587.382568f, 600.0f, false},
    {"farBelow", 183.360001f, 571.296021f, 600.000061f, false},
    {"nearAboveWithAsker", 86.8000031f, 390.468658f, 400.0f, true},
    {"nearBelowWithAsker", 81.1999969f, 391.671509f, 400.000031f, true},
    {"wideAboveWithAsker", 447.200012f, 894.434021f, 1000.0f, true},
    {"wideBelowWithAsker", 200.199997f, 979.755066f, 1000.00006f, true},
    {"farAboveWithAsker", 244.800003f, 1174.76514f, 1200.0f, true},
    {"farBelowWithAsker", 366.720001f, 1142.59204f, 1200.00012f, true},
};

class LadderEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(LadderEdges, MoodStepsAreTheWalksWhereRoundingCrossesAnEdge) {
    const EdgeCase& c = GetParam();
    const Vector3 origin(0.0f, 0.0f, 0.0f);
    const Vector3 other(c.x, c.y, 0.0f);
    // The case is what it says: the walk's distance, and the exact one rounding to the other
    // side of it.
    ASSERT_EQ((other - origin).length(), c.walkDistance);
    const float exact = static_cast<float>(
        std::sqrt(static_cast<double>(c.x) * c.x + static_cast<double>(c.y) * c.y));
    const float scale = c.askerCounts ? 0.5f : 1.0f;
    ASSERT_NE(moodStep(exact * scale), moodStep(c.walkDistance * scale));

    World world;
    auto* asker = Human::starting(0, origin);
    world.push_back(asker);
    world.push_back(Human::starting(1, other));
    SearchIndex& index = world.searchIndex();
    index.prepare();
    const ActiveSearchIndex active(index);
    index.beginUpdate(0);
    if (c.askerCounts) {
        EXPECT_EQ(moodStepByLivingHumans(world, origin),
                  wholeList::moodStepByLivingHumans(world, origin));
    } else {
        EXPECT_EQ(moodStepByOtherGender(world, origin, 0),
                  wholeList::moodStepByOtherGender(world, origin, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Ladder, LadderEdges, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
