#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "OutbreakStates.h"
#include "WorldCopy.h"
#include "WorldDifference.h"

namespace {

// Seed 1 with a step of 0.05 s: the zombies lose, then the humans breed in waves. The run
// with the index and the run with the whole-list walks are compared field by field after
// every frame until the world holds EXPLOSION_AGENTS agents. The whole-list side costs the
// square of the population, so the run is cut into stretches of about equal cost that ctest
// can run side by side; each stretch starts from the indexed run, which the stretch before
// it has shown to be identical frame by frame up to there.
struct Stretch {
    std::size_t from;
    std::size_t to;
};

void PrintTo(const Stretch& s, std::ostream* os) {
    *os << s.from << " to " << s.to << " agents";
}

std::vector<Stretch> stretches() {
    const std::size_t ends[] = {2500, 3500, 4300, 5000};
    std::vector<Stretch> result;
    std::size_t from = 0;
    for (std::size_t end : ends) {
        const std::size_t to = end < EXPLOSION_AGENTS ? end : EXPLOSION_AGENTS;
        if (to > from)
            result.push_back({from, to});
        from = to;
    }
    return result;
}

class Explosion : public ::testing::TestWithParam<Stretch> {};

TEST_P(Explosion, IndexedRunMatchesWholeListRunEveryFrame) {
    const Stretch stretch = GetParam();
    World indexed;
    outbreak::start(indexed, 1);
    setSearchMode(SearchMode::indexed);
    // The explosion comes after about 25,000 frames; a run that stalls is a fault too.
    const std::size_t frameLimit = 40000;
    std::size_t frames =
        outbreak::runUntil(indexed, stretch.from, outbreak::explosionStep, frameLimit);
    World walked;
    copyWorld(indexed, walked);
    while (indexed.size() < stretch.to) {
        setSearchMode(SearchMode::indexed);
        updatePass(indexed, outbreak::explosionStep);
        setSearchMode(SearchMode::wholeList);
        updatePass(walked, outbreak::explosionStep);
        ++frames;
        ASSERT_EQ(WorldDifference::between(indexed, walked), "") << "after frame " << frames;
        ASSERT_LT(frames, frameLimit);
    }
    setSearchMode(SearchMode::indexed);
}

INSTANTIATE_TEST_SUITE_P(Seed1, Explosion, ::testing::ValuesIn(stretches()),
                         [](const ::testing::TestParamInfo<Stretch>& info) {
                             return "agents" + std::to_string(info.param.from) + "to" +
                                    std::to_string(info.param.to);
                         });

}  // namespace
