#include <gtest/gtest.h>

#include "OutbreakStates.h"
#include "WorldCopy.h"
#include "WorldDifference.h"

// Seed 1 with a step of 0.05 s: the zombies lose, then the humans breed in waves. The same
// run with the index and with the whole-list walks, compared field by field after every
// pass until the world holds EXPLOSION_AGENTS agents.
TEST(Explosion, IndexedRunMatchesWholeListRunEveryFrame) {
    World indexed;
    outbreak::start(indexed, 1);
    World walked;
    copyWorld(indexed, walked);
    std::size_t frames = 0;
    while (indexed.size() < EXPLOSION_AGENTS) {
        setSearchMode(SearchMode::indexed);
        updatePass(indexed, outbreak::explosionStep);
        setSearchMode(SearchMode::wholeList);
        updatePass(walked, outbreak::explosionStep);
        ++frames;
        const std::string difference = WorldDifference::between(indexed, walked);
        ASSERT_EQ(difference, "") << "after frame " << frames;
        // The explosion comes after about 25000 frames; a run that stalls is a fault too.
        ASSERT_LT(frames, 40000u);
    }
    setSearchMode(SearchMode::indexed);
}
