// What dreadmoor-sim leaves on disk and prints when file names, disks, readers and signals
// are against it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/sim/ToolProcess.h"

namespace {

using Names = std::vector<std::string>;

// Only whole rows: each line ends with its newline and has all ten columns.
void expectWholeRows(const std::string& csv) {
    ASSERT_FALSE(csv.empty());
    EXPECT_EQ(csv.back(), '\n') << "the last row is cut";
    for (const std::string& line : linesOf(csv))
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 9) << line;
}

// A gnuplot of our own on PATH, to play the parts a real one plays badly. It is called as
// `gnuplot -c /dev/stdin OUTPUT DATA TITLE`, so the picture it is to draw is $3.
class FakeGnuplot {
public:
    explicit FakeGnuplot(const std::string& body) {
        writeFile(dir_ / "gnuplot", "#!/bin/sh\n" + body + "\n", 0755);
        path_ = dir_.path();
    }
    ToolSetup setup() const {
        ToolSetup setup;
        setup.path = &path_;
        return setup;
    }
    const std::string* path() const { return &path_; }

private:
    ScratchDir dir_;
    std::string path_;
};

const char* const readScript = "while read -r line; do :; done\n";

struct OddName {
    std::string label;
    std::string name;
};

void PrintTo(const OddName& c, std::ostream* os) {
    *os << c.label;
}

class OddPlotNames : public ::testing::TestWithParam<OddName> {};

// Whatever bytes a name holds, it is a name: the picture gets it, gnuplot runs nothing.
TEST_P(OddPlotNames, AreFileNamesAndNeverGnuplotCommands) {
    ScratchDir dir;
    const std::string name = GetParam().name;
    const ToolRun run =
        runTool({"--seed", "1", "--seconds", "1", "--csv", "o.csv", "--plot", name}, dir.path());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Names expected{name, "o.csv"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn(dir.path()), expected);
    EXPECT_FALSE(fileExists(dir / "PWNED"));
    EXPECT_FALSE(fileExists("PWNED"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, OddPlotNames,
    ::testing::Values(OddName{"NewlineAndSystem", "x\nsystem \"touch PWNED\"\n.png"},
                      OddName{"QuoteAndSystem", "x'\nsystem 'touch PWNED'\n'.svg"},
                      OddName{"DoubleQuotes", "a \"b\" c.svg"},
                      OddName{"BackslashAndBackquote", "a\\`touch PWNED`\\.png"},
                      OddName{"CarriageReturnAndSemicolon", "x\r; system \"touch PWNED\";.svg"},
                      OddName{"DollarAndBraces", "$population ${ARG1}.png"}),
    [](const ::testing::TestParamInfo<OddName>& info) { return info.param.label; });

struct BadGnuplot {
    std::string label;
    std::string plot;
    std::string body;  // the fake gnuplot's script
};

void PrintTo(const BadGnuplot& c, std::ostream* os) {
    *os << c.label;
}

class IncompletePictures : public ::testing::TestWithParam<BadGnuplot> {};

// A gnuplot that says it succeeded is not believed: the picture must be complete.
TEST_P(IncompletePictures, FailTheRunAndLeaveNothingUnderTheName) {
    ScratchDir dir;
    const FakeGnuplot gnuplot(readScript + GetParam().body);
    const ToolRun run =
        runTool({"--seed", "1", "--seconds", "5", "--csv", "run.csv", "--plot", GetParam().plot},
                dir.path(), gnuplot.setup());
    EXPECT_EQ(run.exitStatus, 1);
    const Names err = linesOf(run.err);
    ASSERT_EQ(err.size(), 1u) << run.err;
    EXPECT_NE(err[0].find("cannot write " + GetParam().plot), std::string::npos) << err[0];
    EXPECT_NE(err[0].find("incomplete"), std::string::npos) << err[0];
    EXPECT_EQ(filesIn(dir.path()), Names{"run.csv"}) << "no picture and no temporary file";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncompletePictures,
    ::testing::Values(
        BadGnuplot{"PngNotWritten", "run.png", "exit 0"},
        BadGnuplot{"PngHalfWritten", "run.png",
                   "printf '\\211PNG\\r\\n\\032\\n\\0\\0\\0\\rIHDR\\0\\0\\3' > \"$3\"; exit 0"},
        BadGnuplot{"SvgNotWritten", "run.svg", "exit 0"},
        BadGnuplot{"SvgHalfWritten", "run.svg",
                   "printf '<?xml version=\"1.0\"?>\\n<svg>\\n<title>Gnuplot</title>\\n<g>' > "
                   "\"$3\"; exit 0"}),
    [](const ::testing::TestParamInfo<BadGnuplot>& info) { return info.param.label; });

// A stop while gnuplot draws lets it finish: the outputs are finished before the program
// ends. gnuplot is not in the tool's process group, which a terminal's Ctrl-C reaches whole.
TEST(CliOutputs, StopWhileGnuplotDrawsFinishesThePlot) {
    ScratchDir dir;
    const std::string real = "/usr/bin/gnuplot";
    if (!fileExists(real))
        GTEST_SKIP() << "no " << real;
    const FakeGnuplot gnuplot("/bin/sleep 1; exec " + real + " \"$@\"");
    ToolSetup setup = gnuplot.setup();
    setup.whileRunning = [&](int pid, StdoutReader*) {
        ASSERT_TRUE(eventually([&] { return filesIn(dir.path()).size() >= 3; }))
            << "the CSV, the plot's data and its picture to be";
        // As a terminal's Ctrl-C: to the whole process group the tool was started in.
        ::kill(-pid, SIGINT);
    };
    const ToolRun run =
        runTool({"--seed", "1", "--seconds", "5", "--csv", "run.csv", "--plot", "run.png"},
                dir.path(), setup);
    EXPECT_EQ(run.signal, SIGINT) << run.err;
    EXPECT_EQ(filesIn(dir.path()), (Names{"run.csv", "run.png"})) << run.err;
    EXPECT_EQ(readFile(dir / "run.png").compare(0, 4, "\x89PNG"), 0);
}

// A second stop gives the drawing up: gnuplot is ended, and no temporary file stays behind.
TEST(CliOutputs, SecondStopWhileGnuplotDrawsLeavesNoTemporaryFile) {
    ScratchDir dir;
    const FakeGnuplot gnuplot("exec /bin/sleep 60");
    RunningTool tool =
        startTool({"--seed", "1", "--seconds", "5", "--csv", "run.csv", "--plot", "run.png"},
                  dir.path(), gnuplot.path());
    ASSERT_TRUE(eventually([&] { return filesIn(dir.path()).size() >= 3; }))
        << "the CSV, the plot's data and its picture to be";
    ::kill(tool.pid(), SIGTERM);
    ::usleep(200 * 1000);
    ::kill(tool.pid(), SIGTERM);
    const ToolRun run = tool.wait();
    EXPECT_EQ(run.signal, SIGTERM);
    EXPECT_EQ(filesIn(dir.path()), Names{"run.csv"});
}

// Outputs that resolve to one file, through existing folders and links, are refused before
// anything is written.
TEST(CliOutputs, OutputsThatAreOneFileAreRefusedUpFront) {
    ScratchDir dir;
    ASSERT_EQ(::mkdir((dir / "d1").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir / "d2").c_str(), 0755), 0);
    writeFile(dir / "o.csv", "kept\n");
    ASSERT_EQ(::symlink("o.csv", (dir / "link.svg").c_str()), 0);
    ASSERT_EQ(::symlink("new.svg", (dir / "dangling.svg").c_str()), 0);
    ASSERT_EQ(::link((dir / "o.csv").c_str(), (dir / "hard.svg").c_str()), 0);
    ASSERT_EQ(::symlink("d1", (dir / "to-d1").c_str()), 0);
    const Names before = filesIn(dir.path());
    const std::vector<Args> cases = {
        {"--runs", "2", "--csv", "d{seed}/../o.csv"},   {"--csv", "o.csv", "--plot", "link.svg"},
        {"--csv", "new.svg", "--plot", "dangling.svg"}, {"--csv", "o.csv", "--plot", "hard.svg"},
        {"--csv", "to-d1/r.svg", "--plot", "d1/r.svg"},
    };
    for (const Args& args : cases) {
        SCOPED_TRACE(args[1] + " " + args[3]);
        const ToolRun run = runTool(Args{"--seed", "1", "--seconds", "1"} + args, dir.path());
        EXPECT_EQ(run.exitStatus, 2);
        ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find("are the same file"), std::string::npos) << run.err;
        EXPECT_EQ(filesIn(dir.path()), before);
        EXPECT_EQ(readFile(dir / "o.csv"), "kept\n");
    }
}

// A folder on a tmpfs of a few pages, which fills up as a disk does.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a tmpfs needs root";
        if (::mount("tmpfs", disk_.path().c_str(), "tmpfs", 0, "size=16k,mode=0755") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_)
            ::umount2(disk_.path().c_str(), MNT_DETACH);
    }
    std::string operator/(const std::string& name) const { return disk_ / name; }
    std::string path() const { return disk_.path(); }

    // Writes a file until the disk refuses more, or leaves that many pages free.
    void fill(int pagesLeft = 0) {
        const int fd = ::open((disk_ / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        for (int page = 0; page < 4 - pagesLeft; ++page) {
            if (::write(fd, block.data(), block.size()) <= 0)
                break;
        }
        ::close(fd);
    }

private:
    ScratchDir disk_;
    bool mounted_ = false;
};

TEST_F(FullDisk, CsvKeepsOnlyWholeRowsUnderItsRealName) {
    const Args args{"--seed", "1", "--every", "0.1"};
    const ToolRun run =
        runTool(args + Args{"--seconds", "100000", "--csv", *this / "run.csv"}, path());
    EXPECT_EQ(run.exitStatus, 1);
    ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_EQ(filesIn(path()), Names{"run.csv"}) << "the rows under the real name, no .partial";

    const std::string kept = readFile(*this / "run.csv");
    expectWholeRows(kept);
    EXPECT_GT(linesOf(kept).size(), 100u);
    ScratchDir elsewhere;
    runTool(args + Args{"--seconds", "100", "--csv", elsewhere / "run.csv"}, path());
    EXPECT_EQ(readFile(elsewhere / "run.csv").rfind(kept, 0), 0u) << "the rows of the run";
}

TEST_F(FullDisk, CsvWhoseHeaderFailsLeavesNoFile) {
    fill();
    const ToolRun run =
        runTool({"--seed", "1", "--seconds", "10", "--csv", *this / "run.csv"}, path());
    EXPECT_EQ(run.exitStatus, 1);
    ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_EQ(filesIn(path()), Names{"filler"});
}

TEST_F(FullDisk, PlotThatDoesNotFitFailsAndLeavesNoFile) {
    ScratchDir csv;
    for (const char* option : {"--plot", "--epi-plot"}) {
        for (const char* plot : {"run.png", "run.svg"}) {
            const ToolRun run = runTool({"--seed", "1", "--seconds", "120", "--csv",
                                         csv / "run.csv", option, *this / plot},
                                        path());
            EXPECT_EQ(run.exitStatus, 1) << plot;
            ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
            EXPECT_NE(run.err.find(plot), std::string::npos) << run.err;
            // The cause, not gnuplot's words for it.
            EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
            EXPECT_EQ(filesIn(path()), Names{}) << plot;
        }
    }
}

// An event log that fills the disk mid-run ends the run; the outputs made from the events
// afterwards are each named as not written, not left out without a word.
TEST_F(FullDisk, OutputsAfterAFullEventLogEachSayTheyWereNotWritten) {
    fill(1);
    const ToolRun run = runTool({"--seed", "1", "--seconds", "300", "--csv", "/dev/null",
                                 "--events", *this / "events.csv", "--epi", *this / "epi.csv",
                                 "--linelist", *this / "cases.csv"},
                                path());
    EXPECT_EQ(run.exitStatus, 1);
    const std::vector<std::string> lines = linesOf(run.err);
    ASSERT_EQ(lines.size(), 3u) << run.err;
    for (const char* name : {"events.csv", "epi.csv", "cases.csv"}) {
        bool named = false;
        for (const std::string& line : lines)
            named = named || (line.find(std::string("cannot write ") + (*this / name)) !=
                                  std::string::npos &&
                              line.find("No space left on device") != std::string::npos);
        EXPECT_TRUE(named) << name << " in\n" << run.err;
    }
    EXPECT_EQ(filesIn(path()), (Names{"events.csv", "filler"})) << "whole rows kept, nothing else";
    const std::string events = readFile(*this / "events.csv");
    EXPECT_EQ(events.back(), '\n');
    for (const std::string& row : linesOf(events))
        EXPECT_EQ(std::count(row.begin(), row.end(), ','), 6) << row;
}

// HDF5 cannot close a file whose writing failed: the program says so once and ends with
// status 1, not with the library's crash at exit, and nothing is left of the file.
TEST_F(FullDisk, Hdf5SnapshotsThatDoNotFitFailWithOneLineAndLeaveNoFile) {
    const ToolRun run = runTool({"--seed", "1", "--seconds", "200", "--csv", "/dev/null",
                                 "--agents-every", "1", *this / "agents.h5"},
                                path());
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitStatus, 1);
    ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("agents.h5: No space left on device"), std::string::npos) << run.err;
    EXPECT_EQ(filesIn(path()), Names{});
}

// Every output counts, the summary line included.
TEST(CliOutputs, SummaryThatCannotBeWrittenFailsTheRun) {
    ScratchDir dir;
    ToolSetup setup;
    setup.stdoutFile = "/dev/full";
    const ToolRun run =
        runTool({"--seed", "1", "--seconds", "5", "--csv", "run.csv"}, dir.path(), setup);
    EXPECT_EQ(run.exitStatus, 1);
    ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("cannot write the summary"), std::string::npos) << run.err;
    expectWholeRows(readFile(dir / "run.csv"));
}

struct GoneReader {
    std::string label;
    Args args;
    std::size_t linesRead;  // before the reader closes the pipe
};

void PrintTo(const GoneReader& c, std::ostream* os) {
    *os << c.label;
}

class ReaderGoes : public ::testing::TestWithParam<GoneReader> {};

// `dreadmoor-sim ... | head`: the tool ends as soon as it notices, quietly and with status 0.
TEST_P(ReaderGoes, EndsTheToolQuietlyWithStatus0) {
    ScratchDir dir;
    ToolSetup setup;
    setup.stdoutToPipe = true;
    std::string read;
    setup.whileRunning = [&](int, StdoutReader* reader) {
        while (linesOf(read).size() < GetParam().linesRead && reader->readSome(read)) {
        }
        reader->close();
    };
    const ToolRun run = runTool(GetParam().args, dir.path(), setup);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_GE(linesOf(read).size(), GetParam().linesRead);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderGoes,
    ::testing::Values(
        GoneReader{"CsvOfALongRun", {"--seed", "1", "--seconds", "1000000"}, 3},
        GoneReader{"BeforeTheHeader", {"--seed", "1", "--seconds", "1000000"}, 0},
        GoneReader{"CsvDash", {"--seed", "1", "--seconds", "1000000", "--csv", "-"}, 3},
        GoneReader{
            "CsvDevStdout", {"--seed", "1", "--seconds", "1000000", "--csv", "/dev/stdout"}, 3},
        GoneReader{"CsvProcSelfFd1",
                   {"--seed", "1", "--seconds", "1000000", "--csv", "/proc/self/fd/1"},
                   3},
        GoneReader{"Summaries",
                   {"--seed", "1", "--seconds", "20", "--runs", "3", "--csv", "run-{seed}.csv"},
                   0}),
    [](const ::testing::TestParamInfo<GoneReader>& info) { return info.param.label; });

// --csv naming standard output, however spelled, is the default: the rows alone on standard
// output, the summary on standard error, and no file of that name.
TEST(CliOutputs, CsvNamingStandardOutputIsTheDefault) {
    const Args run{"--seed", "1", "--seconds", "5"};
    ScratchDir reference;
    ToolSetup toFile;
    toFile.stdoutFile = reference / "out.txt";
    const ToolRun expected = runTool(run, reference.path(), toFile);
    ASSERT_EQ(expected.exitStatus, 0) << expected.err;
    const std::string rows = readFile(reference / "out.txt");
    ASSERT_EQ(linesOf(rows).size(), 7u) << "the header and the rows of 0 to 5 s";
    ASSERT_EQ(linesOf(expected.err).size(), 1u) << expected.err;

    for (const std::string name : {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "{out}"}) {
        ScratchDir dir;
        toFile.stdoutFile = dir / "out.txt";
        const std::string csv = name == "{out}" ? dir / "out.txt" : name;
        const ToolRun given = runTool(run + Args{"--csv", csv}, dir.path(), toFile);
        EXPECT_EQ(given.exitStatus, 0) << name << ": " << given.err;
        EXPECT_EQ(readFile(dir / "out.txt"), rows) << name;
        EXPECT_EQ(given.err, expected.err) << name;
        EXPECT_EQ(filesIn(dir.path()), Names{"out.txt"}) << name;
    }
}

// Several runs cannot share standard output, whose name has no {seed} to tell them apart.
TEST(CliOutputs, CsvDashIsRefusedForSeveralRuns) {
    ScratchDir dir;
    for (const Args& several : {Args{"--runs", "2"}, Args{"--dt", "0.1,0.2"}}) {
        const ToolRun run = runTool(Args{"--seed", "1", "--csv", "-"} + several, dir.path());
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.err,
                  "dreadmoor-sim: --csv - is standard output, which takes the CSV of one run; "
                  "give several runs a file name with {seed}\n");
        EXPECT_EQ(filesIn(dir.path()), Names{});
    }
}

// A reader that stops reading without closing the pipe does not hold up SIGTERM.
TEST(CliOutputs, SigtermEndsARunWhoseReaderStoppedReading) {
    ScratchDir dir;
    ToolSetup setup;
    setup.stdoutToPipe = true;
    bool ended = false;
    setup.whileRunning = [&](int pid, StdoutReader* reader) {
        std::string firstBytes;
        ASSERT_TRUE(reader->readSome(firstBytes)) << "the tool has begun writing";
        // Once the pipe is full the tool waits for room that never comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, SIGTERM);
        ended = eventually([pid] {
            siginfo_t info = {};
            return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) ==
                       0 &&
                   info.si_pid == pid;
        });
        if (!ended)
            ::kill(-pid, SIGKILL);
    };
    const ToolRun run =
        runTool({"--seed", "1", "--seconds", "1000000", "--every", "1/60"}, dir.path(), setup);
    EXPECT_TRUE(ended);
    EXPECT_EQ(run.signal, SIGTERM);
    EXPECT_EQ(run.err, "") << "a stop is no failure to report";
}

// The plot's rows wait on disk, not in memory: fifty times the rows, about the same peak.
TEST(CliOutputs, PlotMemoryDoesNotGrowWithTheRows) {
    const FakeGnuplot gnuplot(std::string(readScript) +
                              "printf '<svg>\\n<title>Gnuplot</title>\\n</svg>\\n' > \"$3\"");
    // In the sanitizer build freed memory waits in a quarantine, which would count as growth.
    const char* const inherited = std::getenv("ASAN_OPTIONS");
    const bool hadOptions = inherited != nullptr;
    const std::string asanOptions = hadOptions ? inherited : "";
    ::setenv("ASAN_OPTIONS", (asanOptions + ":quarantine_size_mb=0").c_str(), 1);
    long peak[2] = {0, 0};
    const char* const seconds[2] = {"10000", "500000"};
    for (int i = 0; i < 2; ++i) {
        ScratchDir dir;
        const ToolRun run =
            runTool({"--seed", "1", "--humans", "0", "--zombies", "1", "--dt", "1", "--seconds",
                     seconds[i], "--csv", "/dev/null", "--plot", "run.svg"},
                    dir.path(), gnuplot.setup());
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        peak[i] = run.maxResidentKiB;
    }
    if (hadOptions) {
        ::setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
    } else {
        ::unsetenv("ASAN_OPTIONS");
    }
    // 490000 more rows kept in memory would take some 40 MB.
    EXPECT_LT(peak[1] - peak[0], 10 * 1024) << peak[0] << " KiB, then " << peak[1] << " KiB";
}

}  // namespace
