#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/sim/ExperimentFolder.h"
#include "tests/sim/ToolProcess.h"

// An experiment's folder, or a merge's, may be shared with others who can write to it. What
// they plant there under the names of its files is never written through: a link is replaced
// by the program's own file, and the file it leads to is left as it was.

namespace {

const Args experiment{"--seed", "1", "--runs", "2", "--seconds", "5", "--every", "1"};
const std::string precious = "precious, and not the program's\n";

bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

struct Planted {
    std::string label;
    std::string name;  // in the folder written, a link to the victim
    bool merge;        // written by a merge rather than by the experiment itself
    int exitStatus;
};

void PrintTo(const Planted& planted, std::ostream* os) {
    *os << planted.label;
}

class PlantedLink : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedLink, IsReplacedNotWrittenThrough) {
    const Planted& planted = GetParam();
    ScratchDir dir;
    writeFile(dir / "victim", precious);
    ASSERT_EQ(::mkdir((dir / "out").c_str(), 0777), 0);
    if (planted.merge) {
        ASSERT_EQ(runTool(experiment + Args{"--shard", "0/1", "--out", "shard"}, dir.path())
                      .exitStatus,
                  0);
    }
    ASSERT_EQ(::symlink((dir / "victim").c_str(), (dir / ("out/" + planted.name)).c_str()), 0);
    const ToolRun run = runTool(planted.merge ? Args{"merge", "out", "shard"}
                                              : experiment + Args{"--out", "out"},
                                dir.path());
    EXPECT_EQ(run.exitStatus, planted.exitStatus) << run.err;
    EXPECT_EQ(readFile(dir / "victim"), precious) << "written through out/" << planted.name;
    EXPECT_FALSE(fileExists(dir / "victim.partial"));
    if (planted.exitStatus == 0) {
        EXPECT_FALSE(isLink(dir / ("out/" + planted.name)));
        for (const std::string& name : filesIn(dir / "out"))
            EXPECT_FALSE(isLink(dir / ("out/" + name))) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, PlantedLink,
    ::testing::Values(
        Planted{"HiddenRowsOfARun", ".series-of-run-0.csv", false, 0},
        Planted{"HiddenRowsOfARunBeingWritten", ".series-of-run-1.csv.partial", false, 0},
        Planted{"RunsTable", "runs.csv", false, 0},
        Planted{"RunsTableBeingWritten", "runs.csv.partial", false, 0},
        Planted{"SeriesTable", "series.csv", false, 0},
        Planted{"TimingsTableBeingWritten", "timings.csv.partial", false, 0},
        Planted{"Summary", "summary.csv", false, 0},
        Planted{"SummaryBeingWritten", "summary.csv.partial", false, 0},
        Planted{"Picture", "outcomes.svg", false, 0},
        Planted{"RecordBeingWritten", "experiment.txt.partial", false, 0},
        // A record that is not this experiment's: the folder is refused, as any other.
        Planted{"Record", "experiment.txt", false, 2},
        Planted{"MergedRunsTable", "runs.csv", true, 0},
        Planted{"MergedSeriesBeingWritten", "series.csv.partial", true, 0},
        Planted{"MergedSummary", "summary.csv", true, 0},
        Planted{"MergedRecordBeingWritten", "experiment.txt.partial", true, 0}),
    [](const ::testing::TestParamInfo<Planted>& info) { return info.param.label; });

// The merge's own case of the same: OUT's table a link to the very shard table it copies.
TEST(PlantedLink, IntoAShardsOwnTableLeavesTheShardWhole) {
    ScratchDir dir;
    ASSERT_EQ(runTool(experiment + Args{"--shard", "0/1", "--out", "shard"}, dir.path()).exitStatus,
              0);
    const std::string before = readFile(dir / "shard/runs.csv");
    ASSERT_EQ(::mkdir((dir / "out").c_str(), 0777), 0);
    ASSERT_EQ(::symlink("../shard/runs.csv", (dir / "out/runs.csv").c_str()), 0);
    const ToolRun merge = runTool(Args{"merge", "out", "shard"}, dir.path());
    EXPECT_EQ(merge.exitStatus, 0) << merge.err;
    EXPECT_EQ(readFile(dir / "shard/runs.csv"), before);
    EXPECT_FALSE(isLink(dir / "out/runs.csv"));
    EXPECT_EQ(readFile(dir / "out/runs.csv"), before);
}

}  // namespace

