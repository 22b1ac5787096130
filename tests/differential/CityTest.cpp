#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

#include "agents/search/SearchIndex.h"
#include "tests/support/OutbreakStates.h"
#include "tests/support/WorldCopy.h"
#include "tests/support/WorldDifference.h"

namespace {

// Seed 1 on a small city (15,700 agents at the window's density and mix over 17,000 by
// 12,800), a step of 0.05 s: crowds of both genders spread thin, each agent searching every
// frame, where the explosion has one dense crowd. The whole-list side costs the square of the
// population, so the runs are compared for a few frames from some points of the indexed run:
// the start, when the first fights are under way, and when the first of the dead have risen.
struct Stretch {
    std::size_t fromFrame;
    std::size_t frames;
};

void PrintTo(const Stretch& s, std::ostream* os) {
    *os << s.frames << " frames from frame " << s.fromFrame;
}

const Stretch stretches[] = {{0, 4}, {200, 4}, {400, 4}};

class City : public ::testing::TestWithParam<Stretch> {};

TEST_P(City, IndexedRunMatchesWholeListRunEveryFrame) {
    const Stretch stretch = GetParam();
    World indexed;
    outbreak::start(indexed, 1, outbreak::smallCity);
    for (std::size_t frame = 0; frame < stretch.fromFrame; ++frame) {
        updatePass(indexed, outbreak::explosionStep);
        ASSERT_EQ(indexed.searchIndex().counts().walked, 0u)
            << "searches handed to the walk in frame " << frame + 1;
    }
    World walked;
    copyWorld(indexed, walked);
    walked.searchMode = SearchMode::wholeList;
    for (std::size_t frame = stretch.fromFrame + 1; frame <= stretch.fromFrame + stretch.frames;
         ++frame) {
        updatePass(indexed, outbreak::explosionStep);
        updatePass(walked, outbreak::explosionStep);
        ASSERT_EQ(WorldDifference::between(indexed, walked), "") << "after frame " << frame;
        ASSERT_EQ(indexed.searchIndex().counts().walked, 0u)
            << "searches handed to the walk in frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Seed1, City, ::testing::ValuesIn(stretches),
                         [](const ::testing::TestParamInfo<Stretch>& info) {
                             return "from" + std::to_string(info.param.fromFrame);
                         });

}  // namespace
