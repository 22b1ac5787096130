#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sim/ToolProcess.h"

namespace {

using Args = std::vector<std::string>;

Args operator+(Args a, const Args& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A grid's runs come numbered setting by setting, the last option fastest and the seeds
// inside, and each is the run that the single-run command gives with its values.
TEST(CliGrid, RunsAreNumberedAndEachIsItsSingleRun) {
    ScratchDir dir;
    const Args common{"--seconds", "40", "--width", "400", "--height", "300", "--seed", "8"};
    const ToolRun grid = runTool(
        common + Args{"--humans", "40,60", "--dt", "0.05:0.1:0.05", "--runs", "2"}, dir.path());
    EXPECT_EQ(grid.exitStatus, 0) << grid.err;
    EXPECT_EQ(grid.err, "");
    const std::vector<std::string> lines = linesOf(grid.out);
    ASSERT_EQ(lines.size(), 8u) << grid.out;
    int run = 0;
    for (const char* humans : {"40", "60"}) {
        for (const char* dt : {"0.05", "0.1"}) {
            for (const char* seed : {"8", "9"}) {
                Args single = common + Args{"--humans", humans, "--dt", dt, "--csv", "/dev/null"};
                single[7] = seed;
                const ToolRun alone = runTool(single, dir.path());
                ASSERT_EQ(alone.exitStatus, 0) << alone.err;
                EXPECT_EQ(lines[static_cast<std::size_t>(run)] + "\n",
                          "run " + std::to_string(run) + " (width 400, height 300, humans " +
                              humans + ", dt " + dt + ", zombies 20), " + alone.out);
                ++run;
            }
        }
    }
    EXPECT_TRUE(filesIn(dir.path()).empty()) << "a grid without --out writes no file";
}

}  // namespace
