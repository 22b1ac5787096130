#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tools/sim/OutputPaths.h"

namespace {

TEST(OutputPaths, ExpandsEverySeedField) {
    EXPECT_EQ(expandSeed("run-{seed}.csv", 7), "run-7.csv");
    EXPECT_EQ(expandSeed("{seed}/run-{seed}.csv", 4294967295u), "4294967295/run-4294967295.csv");
    EXPECT_EQ(expandSeed("run.csv", 7), "run.csv");
    EXPECT_EQ(expandSeed("{see}{seed", 7), "{see}{seed");
    EXPECT_TRUE(hasSeedField("a{seed}"));
    EXPECT_FALSE(hasSeedField("a{Seed}"));
}

TEST(OutputPaths, TellsWhyAPathCannotBeWritten) {
    const std::string dir = ::testing::TempDir();
    EXPECT_EQ(whyNotWritable(dir + "/fresh.csv"), "");
    EXPECT_NE(whyNotWritable(dir + "/no-such-dir/run.csv").find("no directory"), std::string::npos);
    EXPECT_EQ(whyNotWritable(dir), "is a directory");
    EXPECT_EQ(whyNotWritable(""), "empty file name");
    // A plain file where a directory should be.
    const std::string file = dir + "/sim-output-paths-plain-file";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(whyNotWritable(file), "");
    EXPECT_EQ(whyNotWritable(file + "/run.csv"), file + " is not a directory");
    std::remove(file.c_str());
}

}  // namespace
