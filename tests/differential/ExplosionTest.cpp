#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "agents/search/SearchIndex.h"
#include "tests/support/OutbreakStates.h"
#include "tests/support/WorldCopy.h"
#include "tests/support/WorldDifference.h"

namespace {

// Seed 1 with a step of 0.05 s: the zombies lose, then the humans breed in waves. The run
// with the index and the run with the whole-list walks are compared field by field after
// every frame until the world holds EXPLOSION_AGENTS agents. The whole-list side costs the
// square of the population, and the population rests on plateaus (about 1,550 and 2,950
// agents) for thousands of frames, so the run is cut by frame into stretches of about equal
// cost that ctest can run side by side. Each stretch starts from the indexed run, which the
// stretch before it has shown to be identical to the whole-list run up to there.
struct Stretch {
    std::size_t fromFrame;
    std::size_t toFrame;  // or sooner, on reaching EXPLOSION_AGENTS
};

void PrintTo(const Stretch& s, std::ostream* os) {
    *os << "frames " << s.fromFrame << " to " << s.toFrame;
}

// The explosion reaches 5,000 agents at frame 28,748; a run that stalls is a fault too.
constexpr std::size_t frameLimit = 40000;

std::vector<Stretch> stretches() {
#if EXPLOSION_STRETCHES
    const std::size_t ends[] = {25400, 26700, 27200, 27550, 27900, 28250, 28600, frameLimit};
#else
    const std::size_t ends[] = {frameLimit};
#endif
    std::vector<Stretch> result;
    std::size_t from = 0;
    for (std::size_t end : ends) {
        result.push_back({from, end});
        from = end;
    }
    return result;
}

class Explosion : public ::testing::TestWithParam<Stretch> {};

TEST_P(Explosion, IndexedRunMatchesWholeListRunEveryFrame) {
    const Stretch stretch = GetParam();
    World indexed;
    outbreak::start(indexed, 1);
    std::size_t frame = 0;
    while (frame < stretch.fromFrame && indexed.size() < EXPLOSION_AGENTS) {
        updatePass(indexed, outbreak::explosionStep);
        ++frame;
    }
    World walked;
    copyWorld(indexed, walked);
    walked.searchMode = SearchMode::wholeList;
    while (frame < stretch.toFrame && indexed.size() < EXPLOSION_AGENTS) {
        updatePass(indexed, outbreak::explosionStep);
        updatePass(walked, outbreak::explosionStep);
        ++frame;
        ASSERT_EQ(WorldDifference::between(indexed, walked), "") << "after frame " << frame;
        ASSERT_EQ(indexed.searchIndex().counts().walked, 0u)
            << "searches handed to the walk in frame " << frame;
    }
    ASSERT_LT(frame, frameLimit) << "the explosion did not come";
}

INSTANTIATE_TEST_SUITE_P(Seed1, Explosion, ::testing::ValuesIn(stretches()),
                         [](const ::testing::TestParamInfo<Stretch>& info) {
                             return "frames" + std::to_string(info.param.fromFrame) + "to" +
                                    std::to_string(info.param.toFrame);
                         });

}  // namespace
