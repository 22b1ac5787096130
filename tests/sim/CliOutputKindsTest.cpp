// Outputs by the kind of file their name reaches: a regular file is made whole beside it and
// renamed over it; a device, a pipe or standard output is written in place or refused, never
// renamed over; standard output takes one output however it is named.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/sim/ToolProcess.h"

namespace {

using Names = std::vector<std::string>;

const Args oneRun{"--seed", "1", "--seconds", "2"};

bool isCharacterDevice(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

struct KindCase {
    std::string label;
    Args args;  // {out} stands for the file standard output goes to
    std::string says;  // what the one line of the refusal says
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.label;
}

class RefusedOutputs : public ::testing::TestWithParam<KindCase> {};

// Refused with one line and status 2 before anything is written: standard output's file
// stays empty, the folder holds nothing new and /dev/null stays a device.
TEST_P(RefusedOutputs, AreRefusedBeforeAnythingIsWritten) {
    ScratchDir dir;
    ScratchDir streams;
    ToolSetup setup;
    setup.stdoutFile = streams / "out.txt";
    Args args = oneRun;
    for (const std::string& arg : GetParam().args)
        args.push_back(arg == "{out}" ? setup.stdoutFile : arg);
    const ToolRun run = runTool(args, dir.path(), setup);
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    EXPECT_EQ(readFile(setup.stdoutFile), "");
    EXPECT_EQ(filesIn(dir.path()), Names{});
    EXPECT_TRUE(isCharacterDevice("/dev/null"));
}

const char* const both = "are both standard output";
const char* const whole = "makes its file whole beside the name";

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedOutputs,
    ::testing::Values(
        KindCase{"StateToDevNull", {"--csv", "o.csv", "--save-state", "/dev/null"}, whole},
        KindCase{"EventsDevStdoutBesideTheCsv", {"--events", "/dev/stdout"}, both},
        KindCase{"EventsNamingTheRedirectedFile", {"--events", "{out}"}, both},
        KindCase{"EpiProcSelfFd1", {"--csv", "-", "--epi", "/proc/self/fd/1"}, both},
        KindCase{"AgentsDevFd1", {"--agents-every", "1", "/dev/fd/1"}, both},
        KindCase{"EventsAndEpiBothDash", {"--csv", "o.csv", "--events", "-", "--epi", "-"}, both},
        KindCase{"StateToStandardOutput",
                 {"--csv", "o.csv", "--save-state", "/dev/stdout"},
                 "is standard output, and --save-state is made whole"},
        KindCase{"StateToTheRedirectedFile",
                 {"--csv", "o.csv", "--save-state", "{out}"},
                 "is standard output"}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.label; });

// An output that alone names standard output is written there in place, its file left where
// it is; the summary goes to standard error.
TEST(CliOutputKinds, EventsAloneOnStandardOutputAreWrittenInPlace) {
    ScratchDir dir;
    ScratchDir streams;
    ToolSetup setup;
    setup.stdoutFile = streams / "out.txt";
    for (const std::string& name : {std::string("/dev/stdout"), setup.stdoutFile}) {
        const ToolRun run = runTool(oneRun + Args{"--csv", "o.csv", "--events", name}, dir.path(),
                                    setup);
        EXPECT_EQ(run.exitStatus, 0) << name << ": " << run.err;
        const std::vector<std::string> lines = linesOf(readFile(setup.stdoutFile));
        ASSERT_FALSE(lines.empty()) << name;
        EXPECT_EQ(lines.front(), "step,time_s,event,agent,other,x,y") << name;
        EXPECT_NE(run.err.find("seed 1: "), std::string::npos) << name << ": " << run.err;
        EXPECT_EQ(filesIn(dir.path()), Names{"o.csv"}) << name;
    }
}

// A character device takes a line output in place and stays a device.
TEST(CliOutputKinds, LinesToDevNullLeaveItADevice) {
    ScratchDir dir;
    const ToolRun alone = runTool(oneRun + Args{"--csv", "/dev/null", "--epi", "o.csv"},
                                  dir.path());
    EXPECT_EQ(alone.exitStatus, 0) << alone.err;
    EXPECT_TRUE(isCharacterDevice("/dev/null"));
    EXPECT_EQ(filesIn(dir.path()), Names{"o.csv"});
}

// A FIFO that no one reads is refused at once with one line, rather than waited on forever.
TEST(CliOutputKinds, PipeWithNoReaderIsRefusedAtOnce) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    for (const Args& output : {Args{"--events", "pipe"}, Args{"--epi", "pipe"},
                               Args{"--agents-every", "1", "pipe"}}) {
        const ToolRun run = runTool(oneRun + Args{"--csv", "o.csv"} + output, dir.path());
        EXPECT_EQ(run.exitStatus, 1) << output[0] << ": " << run.err;
        EXPECT_NE(run.err.find("it is a pipe that no one reads"), std::string::npos) << run.err;
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
        struct stat info;
        ASSERT_EQ(::lstat((dir / "pipe").c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
    }
}

// A dangling link given as an output's name is replaced by the file: nothing is written
// through it, and what it pointed at is not made.
TEST(CliOutputKinds, DanglingLinkIsReplacedNeverWrittenThrough) {
    for (const Args& output : {Args{"--events", "link"}, Args{"--save-state", "link"},
                               Args{"--agents-every", "1", "link"}, Args{"--csv", "link"}}) {
        ScratchDir dir;
        ASSERT_EQ(::mkdir((dir / "away").c_str(), 0755), 0);
        ASSERT_EQ(::symlink("away/target", (dir / "link").c_str()), 0);
        const Args csv = output[0] == "--csv" ? Args{} : Args{"--csv", "o.csv"};
        const ToolRun run = runTool(oneRun + csv + output, dir.path());
        EXPECT_EQ(run.exitStatus, 0) << output[0] << ": " << run.err;
        struct stat info;
        ASSERT_EQ(::lstat((dir / "link").c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << output[0];
        EXPECT_FALSE(fileExists(dir / "away/target")) << output[0];
    }
}

}  // namespace
