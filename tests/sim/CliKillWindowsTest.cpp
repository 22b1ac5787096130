#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/sim/ExperimentFolder.h"
#include "tests/sim/ToolProcess.h"

// Whenever a kill -9 ends an experiment, --resume finishes it: the folder ends as the same
// experiment never stopped would have left it, with no file besides.

namespace {

const Args experiment{"--seed", "1", "--runs", "4", "--seconds", "5", "--every", "1"};
const char* const tables[] = {"runs.csv", "series.csv", "timings.csv"};

// The table's header and the rows of the runs kept.
std::string rowsOfRuns(const std::string& table, const std::vector<std::string>& kept) {
    std::string rows;
    const std::vector<std::string> lines = linesOf(table);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bool keep = i == 0;
        for (const std::string& run : kept)
            keep = keep || lines[i].rfind(run + ",", 0) == 0;
        rows += keep ? lines[i] + "\n" : "";
    }
    return rows;
}

// Where a kill leaves each table: under its name, set aside by a resumed experiment, or
// being written anew by it, each with the rows of some runs.
struct Left {
    std::string where;  // "NAME", "set aside" or "NAME.partial"
    std::vector<std::string> runs;
};

struct KillWindow {
    std::string label;
    std::vector<Left> tables[3];  // by table: runs.csv, series.csv, timings.csv
    bool pictures = false;        // summary.csv and the pictures still there
};

void PrintTo(const KillWindow& window, std::ostream* os) {
    *os << window.label;
}

class KilledExperiment : public ::testing::TestWithParam<KillWindow> {};

TEST_P(KilledExperiment, IsFinishedByResume) {
    const KillWindow& window = GetParam();
    ScratchDir dir;
    ASSERT_EQ(runTool(experiment + Args{"--out", "whole"}, dir.path()).exitStatus, 0);
    ASSERT_EQ(runTool(experiment + Args{"--out", "exp"}, dir.path()).exitStatus, 0);
    for (int i = 0; i < 3; ++i) {
        const std::string path = dir / ("exp/" + std::string(tables[i]));
        const std::string whole = readFile(path);
        ASSERT_EQ(::unlink(path.c_str()), 0);
        for (const Left& left : window.tables[i]) {
            const std::string at = left.where == "NAME" ? path
                                   : left.where == "NAME.partial"
                                       ? path + ".partial"
                                       : dir / ("exp/.resumed-" + std::to_string(i) + ".csv");
            writeFile(at, rowsOfRuns(whole, left.runs));
        }
    }
    if (!window.pictures) {
        for (const char* name :
             {"summary.csv", "outcomes.png", "outcomes.svg", "populations.png", "populations.svg",
              "generations.png", "generations.svg", "epidemics.png", "epidemics.svg"})
            ::unlink((dir / ("exp/" + std::string(name))).c_str());
    }
    // What gnuplot was drawing into, beside the pictures.
    writeFile(dir / "exp/.outcomes.png.a1B2c3.png", "half a picture");
    writeFile(dir / "exp/.populations.svg.Zx9Yw8.svg", "<svg");
    writeFile(dir / "exp/.plot.q0Q0q0.data", "1 2 3\n");

    const ToolRun resumed = runTool(Args{"--out", "exp", "--resume"}, dir.path());
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    expectSameExperiment(dir / "exp", dir / "whole", 4);
}

const std::vector<std::string> all{"0", "1", "2", "3"};
const std::vector<std::string> firstThree{"0", "1", "2"};

INSTANTIATE_TEST_SUITE_P(
    Kills, KilledExperiment,
    ::testing::Values(
        // Every run done and its tables whole, but the summary or the pictures not.
        KillWindow{"WhileThePicturesWereDrawn",
                   {{{"NAME", all}}, {{"NAME", all}}, {{"NAME", all}}}},
        KillWindow{
            "AfterThePicturesWereDrawn", {{{"NAME", all}}, {{"NAME", all}}, {{"NAME", all}}}, true},
        // A resumed experiment sets its input aside, one table after another, then writes
        // new tables under the names.
        KillWindow{"WhileSettingTheTablesAside",
                   {{{"set aside", firstThree}},
                    {{"NAME.partial", firstThree}},
                    {{"NAME.partial", firstThree}}}},
        KillWindow{"BeforeTheNewTablesWereOpened",
                   {{{"set aside", firstThree}},
                    {{"set aside", firstThree}},
                    {{"set aside", firstThree}}}},
        KillWindow{"WhileCopyingTheFinishedRuns",
                   {{{"set aside", firstThree}, {"NAME.partial", {"0"}}},
                    {{"set aside", firstThree}, {"NAME.partial", {"0", "1"}}},
                    {{"set aside", firstThree}, {"NAME.partial", {"0"}}}}},
        KillWindow{"AfterCopyingTheFinishedRuns",
                   {{{"set aside", {"0", "1"}}, {"NAME.partial", firstThree}},
                    {{"set aside", {"0", "1"}}, {"NAME.partial", firstThree}},
                    {{"set aside", {"0", "1"}}, {"NAME.partial", firstThree}}}},
        KillWindow{"AfterTheNewTablesWereWhole",
                   {{{"set aside", firstThree}, {"NAME", all}},
                    {{"set aside", firstThree}, {"NAME", all}},
                    {{"set aside", firstThree}, {"NAME", all}}}}),
    [](const ::testing::TestParamInfo<KillWindow>& info) { return info.param.label; });

// A shard finished, but killed before whatever ran it could note that (a Slurm task's
// .finished): its task sent again goes on with it, which leaves its tables as they were.
TEST(KilledShard, WithEveryRunDoneIsResumedWithoutChange) {
    ScratchDir dir;
    const Args shard = experiment + Args{"--shard", "1/2", "--out", "shard"};
    ASSERT_EQ(runTool(shard, dir.path()).exitStatus, 0);
    std::string before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = readFile(dir / ("shard/" + std::string(tables[i])));
    const ToolRun again = runTool(shard + Args{"--resume"}, dir.path());
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_NE(again.err.find("were done already"), std::string::npos) << again.err;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readFile(dir / ("shard/" + std::string(tables[i]))), before[i]) << tables[i];
    EXPECT_EQ(filesIn(dir / "shard"),
              (Args{"events.csv", "experiment.txt", "linelist-contacts.csv", "linelist.csv",
                    "rt.csv", "runs.csv", "series.csv", "timings.csv"}));
}

// A merge stopped by SIGTERM leaves its folder as it was, the good merge there included, and
// no file of its own besides; or, stopped too late, the whole new merge.
TEST(StoppedMerge, LeavesItsFolderAsItWas) {
    ScratchDir dir;
    const Args shard{"--seed", "1",       "--runs", "100",   "--seconds", "60",     "--every",
                     "0.1",    "--shard", "0/1",    "--out", "shard",     "--quiet"};
    ASSERT_EQ(runTool(shard, dir.path()).exitStatus, 0);
    ASSERT_EQ(runTool(Args{"merge", "merged", "shard"}, dir.path()).exitStatus, 0);
    std::vector<std::string> before;
    for (const std::string& name : filesIn(dir / "merged"))
        before.push_back(name + ": " + readFile(dir / ("merged/" + name)));
    // The merged folder's tables are written anew, under NAME.partial, once the shards are
    // checked: the stop comes while they are.
    RunningTool merge = startTool(Args{"merge", "merged", "shard"}, dir.path());
    ASSERT_TRUE(eventually([&] { return fileExists(dir / "merged/runs.csv.partial"); }));
    ::kill(merge.pid(), SIGTERM);
    const ToolRun run = merge.wait();
    if (run.exitStatus == 0)
        return;
    EXPECT_EQ(run.signal, SIGTERM);
    std::vector<std::string> after;
    for (const std::string& name : filesIn(dir / "merged"))
        after.push_back(name + ": " + readFile(dir / ("merged/" + name)));
    EXPECT_EQ(after, before);
}

// A worker process killed under the batch: the run it was running fails and is named, every
// other run is done, and the batch ends rather than waiting for the dead worker's runs.
TEST(KilledWorker, FailsItsRunAlone) {
    ScratchDir dir;
    const Args command{"--seed",  "1", "--runs", "1500", "--seconds", "2",
                       "--every", "1", "--out",  "exp",  "--quiet"};
    ToolSetup setup;
    setup.whileRunning = [&](int pid, StdoutReader*) {
        ASSERT_TRUE(eventually(
            [&] { return linesOf(readFile(dir / "exp/runs.csv.partial")).size() > 200; }));
        const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
        std::istringstream children(readFile(task + "/children"));
        int worker = 0;
        ASSERT_TRUE(children >> worker) << "a worker process";
        ::kill(worker, SIGKILL);
    };
    const ToolRun run = runTool(command, dir.path(), setup);
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.err.find("worker process ended by signal 9"), std::string::npos) << run.err;
    const std::vector<std::string> rows = linesOf(readFile(dir / "exp/runs.csv"));
    EXPECT_GE(rows.size(), 1500u - 1) << "every run but the killed worker's";
    EXPECT_LE(rows.size(), 1500u + 1);
}

// The most memory, in kB, that the process has held so far.
long long peakKilobytes(int pid) {
    for (const std::string& line : linesOf(readFile("/proc/" + std::to_string(pid) + "/status"))) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atoll(line.c_str() + 6);
    }
    return -1;
}

#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer's shadow memory and quarantine add a few hundred MB of their own.
constexpr long long startingLimitKb = 1536 * 1024;
#else
constexpr long long startingLimitKb = 400 * 1024;
#endif

// Ten million runs start at once, in the memory of a few: what the batch keeps of its runs
// does not grow with their number until they have run.
TEST(LargeExperiment, StartsWithoutMemoryForEveryRun) {
    ScratchDir dir;
    RunningTool tool =
        startTool(Args{"--seed", "1", "--humans", "0:999:1", "--runs", "10000", "--max-runs",
                       "10000000", "--seconds", "0", "--out", "big", "--quiet"},
                  dir.path());
    ASSERT_TRUE(eventually([&] {
        return linesOf(readFile(dir / "big/runs.csv.partial")).size() > 100;
    })) << "the first runs to be written";
    const long long peak = peakKilobytes(tool.pid());
    ::kill(tool.pid(), SIGKILL);
    tool.wait();
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, startingLimitKb) << "kB, where a slot for every run would take 12 GB";
}

}  // namespace
