#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "agents/Passes.h"
#include "agents/World.h"
#include "tests/support/OutbreakStates.h"
#include "tests/support/WorldHash.h"

namespace {

// Whole runs from a fixed seed, reduced at checkpoints to one hash of every field of every
// agent. The constants were recorded from this build; any change in the arithmetic, the order
// of updates, the searches or the random draws changes them. They hold for glibc's rand
// and its single-precision acos, sin and cos.

struct Checkpoint {
    int frame;  // update passes run so far
    std::uint64_t hash;
};

void expectRun(unsigned seed, float dt, const std::vector<Checkpoint>& checkpoints) {
    World world;
    outbreak::start(world, seed);
    int frame = 0;
    for (const Checkpoint& c : checkpoints) {
        for (; frame < c.frame; ++frame)
            updatePass(world, dt);
        const std::uint64_t hash = hashWorld(world);
        char recorded[32];
        std::snprintf(recorded, sizeof recorded, "0x%016llx",
                      static_cast<unsigned long long>(hash));
        EXPECT_EQ(hash, c.hash) << "after " << c.frame << " frames: " << recorded << ", "
                                << world.size() << " agents";
    }
}

// One minute at 60 frames per second: the humans die out within 45 seconds, 35 zombies rise.
TEST(Determinism, OneMinuteAtSixtyFramesPerSecond) {
    expectRun(1, 1.0f / 60.0f,
              {{0, 0xae0a57f2a9618c5bull},
               {600, 0xb153a632ba544494ull},
               {1200, 0x6ceb44ea8f5fbb6full},
               {1800, 0x607b94b90c7f1481ull},
               {3600, 0x62b8fb485025ab51ull}});
}

// Five minutes at 20 frames per second: births, risings, and the humans winning.
TEST(Determinism, FiveMinutesAtTwentyFramesPerSecond) {
    expectRun(1, 0.05f,
              {{1200, 0x01cf741d3a1d130cull},
               {3000, 0x3563a3d13f8a78b3ull},
               {6000, 0x0c61cee4b019ebb6ull}});
}

TEST(Determinism, RepeatsWithinOneProcess) {
    World first;
    World second;
    outbreak::start(first, 7);
    outbreak::start(second, 7);
    for (int i = 0; i < 600; ++i) {
        updatePass(first, 1.0f / 30.0f);
        updatePass(second, 1.0f / 30.0f);
    }
    EXPECT_EQ(hashWorld(first), hashWorld(second));
    EXPECT_NE(hashWorld(first), 0u);
}

// Each world keeps its own search state, so worlds may run side by side on threads (as
// batches of headless runs would) and still take exactly their own course.
TEST(Determinism, WorldsOnTwoThreadsRunAsTheyWouldAlone) {
    auto advance = [](World& world) {
        for (int i = 0; i < 1200; ++i)
            updatePass(world, 0.05f);
    };
    std::uint64_t alone[2];
    for (unsigned seed : {1u, 2u}) {
        World world;
        outbreak::start(world, seed);
        advance(world);
        alone[seed - 1] = hashWorld(world);
    }

    // The starting populations draw from the shared rand() state, so they are built first.
    World worlds[2];
    outbreak::start(worlds[0], 1);
    outbreak::start(worlds[1], 2);
    std::thread other(advance, std::ref(worlds[1]));
    advance(worlds[0]);
    other.join();
    EXPECT_EQ(hashWorld(worlds[0]), alone[0]);
    EXPECT_EQ(hashWorld(worlds[1]), alone[1]);
}

}  // namespace
