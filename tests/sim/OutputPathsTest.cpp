#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tools/sim/OutputPaths.h"
#include "tools/sim/OutputRegistry.h"
#include "tools/sim/SimOptions.h"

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

struct SharedCase {
    long long runs;
    std::string csv, plot;
    bool shared;
};

void PrintTo(const SharedCase& c, std::ostream* os) {
    *os << c.runs << " runs, --csv " << c.csv << " --plot " << c.plot;
}

class SharedOutputs : public ::testing::TestWithParam<SharedCase> {};

// Names are compared as the files they reach, for every seed of the batch.
TEST_P(SharedOutputs, AreFoundHoweverTheyAreSpelled) {
    const std::string dir = ::testing::TempDir();
    Options options;
    options.experiment.base.seed = 1;
    options.experiment.runs = GetParam().runs;
    options.outputs.push_back({standardOutputs().find("csv"), dir + "/" + GetParam().csv});
    if (!GetParam().plot.empty())
        options.outputs.push_back({standardOutputs().find("plot"), dir + "/" + GetParam().plot});
    const std::string problem = firstOutputProblem(options);
    EXPECT_EQ(problem.find("are the same file") != std::string::npos, GetParam().shared) << problem;
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedOutputs,
                         ::testing::Values(SharedCase{1, "o.svg", "o.svg", true},
                                           SharedCase{1, "o.svg", "./o.svg", true},
                                           SharedCase{1, "o.svg", ".//o.svg", true},
                                           SharedCase{11, "a{seed}.svg", "a1{seed}.svg", true},
                                           SharedCase{10, "a{seed}.svg", "a1{seed}.svg", false},
                                           SharedCase{2, "r{seed}.csv", "r{seed}.svg", false},
                                           SharedCase{3, "r{seed}.csv", "", false},
                                           SharedCase{1, "o.csv", "o.csv.svg", false}));

}  // namespace
