#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Standard output redirected to a file that was then deleted: the names that still reach it
// (/dev/stdout, a /proc path to its descriptor) are standard output, so that the CSV there by
// default and an output named so are two outputs on one, refused; and a state named so is
// refused rather than renamed over the /dev/stdout link.
TEST(OutputPaths, StandardOutputOnADeletedFileTakesOneOutput) {
    const std::string file = ::testing::TempDir() + "/sim-output-paths-deleted-stdout";
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::dup2(fd, STDOUT_FILENO), STDOUT_FILENO);
    ::close(fd);
    ::unlink(file.c_str());
    std::vector<std::string> said;
    for (const std::string name : {"/dev/stdout", "/dev/fd/../fd/1", "/proc/self/fd/./1"}) {
        for (const char* output : {"events", "save-state"}) {
            Options options;
            options.experiment.base.seed = 1;
            options.outputs.push_back({standardOutputs().find("csv"), ""});
            options.outputs.push_back({standardOutputs().find(output), name});
            said.push_back(takeStandardOutput(options));
        }
    }
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    for (std::size_t i = 0; i < said.size(); ++i) {
        EXPECT_NE(said[i].find(i % 2 == 0 ? "are both standard output" : "is standard output"),
                  std::string::npos)
            << said[i];
    }
    struct stat link;
    if (::lstat("/dev/stdout", &link) == 0) {
        EXPECT_TRUE(S_ISLNK(link.st_mode));
    }
}

}  // namespace
