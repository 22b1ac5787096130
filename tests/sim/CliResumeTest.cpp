#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/sim/ExperimentFolder.h"
#include "tests/sim/ToolProcess.h"

namespace {

// Quick runs first (at 1/30 s the zombies win within a minute), then outbreaks at 0.05 s
// that breed into thousands: the experiment is stopped after some runs are in its tables.
const Args experiment{"--seed", "1",         "--dt", "1/30,0.05",    "--runs",
                      "6",      "--seconds", "1500", "--max-agents", "20000"};

struct Stop {
    std::string label;
    int signal;
    bool wholeGroup;  // kill -9 of the whole experiment, its workers included
};

class StoppedExperiment : public ::testing::TestWithParam<Stop> {};

// Stopped by Ctrl-C, SIGTERM or kill -9, an experiment goes on with --resume, runs only what
// is missing, and ends with the files of an experiment never stopped.
TEST_P(StoppedExperiment, ResumesToTheFilesOfOneNeverStopped) {
    ScratchDir dir;
    const ToolRun whole = runTool(experiment + Args{"--out", "whole"}, dir.path());
    ASSERT_EQ(whole.exitStatus, 0) << whole.err;

    {
        RunningTool tool = startTool(experiment + Args{"--out", "stopped"}, dir.path());
        ASSERT_TRUE(eventually([&] {
            return linesOf(readFile(dir / "stopped/runs.csv.partial")).size() >= 4;
        })) << "runs are in the table as soon as they are reported";
        ::kill(GetParam().wholeGroup ? -tool.pid() : tool.pid(), GetParam().signal);
        EXPECT_EQ(tool.wait().signal, GetParam().signal);
    }
    // Every row there is whole, under the real name or, after a kill, under NAME.partial.
    for (const char* table : {"runs.csv", "series.csv", "timings.csv"}) {
        const std::string path = dir / ("stopped/" + std::string(table));
        const std::string kept = readFile(fileExists(path) ? path : path + ".partial");
        ASSERT_FALSE(kept.empty()) << table;
        EXPECT_EQ(kept.back(), '\n') << table << ": no half row";
    }

    const ToolRun resumed = runTool(experiment + Args{"--out", "stopped", "--resume"}, dir.path());
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    EXPECT_LT(linesOf(resumed.out).size(), 12u) << "only the missing runs run again";
    expectSameExperiment(dir / "stopped", dir / "whole", 12);
}

INSTANTIATE_TEST_SUITE_P(Ways, StoppedExperiment,
                         ::testing::Values(Stop{"Sigint", SIGINT, false},
                                           Stop{"Sigterm", SIGTERM, false},
                                           Stop{"KillNine", SIGKILL, true}),
                         [](const ::testing::TestParamInfo<Stop>& info) {
                             return info.param.label;
                         });

// A folder is refused, with one line and status 2 and nothing changed, when it records
// another experiment, or when --resume finds no experiment to go on with.
TEST(ResumedExperiment, RefusesAnotherExperimentAndNoExperiment) {
    ScratchDir dir;
    const Args quick{"--seed", "3", "--seconds", "20", "--humans", "10,20"};
    ASSERT_EQ(runTool(quick + Args{"--out", "exp"}, dir.path()).exitStatus, 0);
    const std::string before = readFile(dir / "exp/runs.csv");
    struct Refused {
        Args args;
        std::string says;
    };
    for (const Refused& c :
         {Refused{Args{"--seed", "4", "--seconds", "20", "--humans", "10,20", "--out", "exp"},
                  "holds a different experiment"},
          Refused{Args{"--seed", "3", "--seconds", "20", "--humans", "10,30", "--out", "exp"},
                  "holds a different experiment"},
          Refused{quick + Args{"--out", "empty", "--resume"}, "no experiment to go on with"},
          Refused{quick + Args{"--resume"}, "--resume needs a state file, or --out"},
          // --resume alone takes the folder's record; what is given must agree with it.
          Refused{Args{"--humans", "10,30", "--out", "exp", "--resume"},
                  "holds a different experiment"},
          Refused{Args{"--seed", "4", "--out", "exp", "--resume"}, "holds a different experiment"},
          Refused{Args{"--csv", "r.csv", "--out", "exp", "--resume"},
                  "--csv names a file per seed"}}) {
        const ToolRun run = runTool(c.args, dir.path());
        EXPECT_EQ(run.exitStatus, 2) << c.says;
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    EXPECT_EQ(readFile(dir / "exp/runs.csv"), before);
    EXPECT_EQ(filesIn(dir.path()), (Args{"exp"})) << "no folder made for a refused command";
}

// A stopped experiment names the command that goes on with it; the same command without
// --resume is refused rather than starting over, and the folder's name with --resume is all
// it takes to go on.
TEST(ResumedExperiment, StoppedOneIsNeitherStartedOverNorForgotten) {
    ScratchDir dir;
    const ToolRun whole = runTool(experiment + Args{"--out", "whole"}, dir.path());
    ASSERT_EQ(whole.exitStatus, 0) << whole.err;

    ToolSetup setup;
    setup.whileRunning = [&](int pid, StdoutReader*) {
        eventually([&] { return linesOf(readFile(dir / "stopped/runs.csv.partial")).size() >= 4; });
        ::kill(pid, SIGTERM);
    };
    const ToolRun stopped = runTool(experiment + Args{"--out", "stopped"}, dir.path(), setup);
    ASSERT_EQ(stopped.signal, SIGTERM) << stopped.err;
    ASSERT_FALSE(linesOf(stopped.err).empty());
    EXPECT_EQ(linesOf(stopped.err).back(),
              "dreadmoor-sim: stopped; to go on with it: " DREADMOOR_SIM
              " --seed 1 --dt 1/30,0.05 --runs 6 --seconds 1500 --max-agents 20000 --out stopped "
              "--resume");

    const std::string kept = readFile(dir / "stopped/runs.csv");
    const ToolRun again = runTool(experiment + Args{"--out", "stopped"}, dir.path());
    EXPECT_EQ(again.exitStatus, 2);
    ASSERT_EQ(linesOf(again.err).size(), 1u) << again.err;
    const std::vector<std::string> rows = linesOf(kept);
    const auto finished = std::count_if(rows.begin() + 1, rows.end(), [](const std::string& row) {
        return row.find(",interrupted,") == std::string::npos;
    });
    EXPECT_EQ(again.err, "dreadmoor-sim: --out stopped holds this experiment, stopped with " +
                             std::to_string(finished) +
                             " of its 12 runs finished: add --resume "
                             "to go on with it, or give another folder\n");
    EXPECT_EQ(readFile(dir / "stopped/runs.csv"), kept) << "nothing started over";

    const ToolRun resumed = runTool({"--out", "stopped", "--resume"}, dir.path());
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    EXPECT_EQ(resumed.err.find("from the clock"), std::string::npos) << "the seed is the record's";
    expectSameExperiment(dir / "stopped", dir / "whole", 12);
}

// Horizons with no time in them, or less than a bin of the pictures: valid input, which gives
// its tables and its pictures (an epidemic picture that says there is nothing to draw), exit
// status 0, and a --resume of the folder that does the same.
class DegenerateHorizon : public ::testing::TestWithParam<Args> {};

TEST_P(DegenerateHorizon, GivesItsTablesAndStatus0) {
    ScratchDir dir;
    const Args args = Args{"--seed", "1", "--runs", "2", "--out", "e"} + GetParam();
    const ToolRun run = runTool(args, dir.path());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    for (const char* table : {"runs.csv", "series.csv", "events.csv", "summary.csv"})
        EXPECT_TRUE(fileExists(dir / "e/" + table)) << table;
    EXPECT_GE(linesOf(readFile(dir / "e/runs.csv")).size(), 3u);
    const ToolRun resumed = runTool(args + Args{"--resume"}, dir.path());
    EXPECT_EQ(resumed.exitStatus, 0) << resumed.err;
    // A single run of the same horizon (of the first dt alone, if several are given).
    const Args horizon(GetParam().begin(), GetParam().begin() + 2);
    const ToolRun single =
        runTool(Args{"--seed", "1", "--csv", "o.csv", "--epi-plot", "e.png", "--plot", "p.svg"} +
                    horizon,
                dir.path());
    EXPECT_EQ(single.exitStatus, 0) << single.err;
    EXPECT_TRUE(fileExists(dir / "e.png"));
}

INSTANTIATE_TEST_SUITE_P(Horizons, DegenerateHorizon,
                         ::testing::Values(Args{"--seconds", "0"}, Args{"--seconds", "0.001"},
                                           Args{"--seconds", "0.001", "--dt", "0.01,0.0001"},
                                           Args{"--seconds", "0.5", "--every", "0.25"}));

}  // namespace

namespace {

// A folder written by a version whose runs.csv named the index zombies' mean r0 (and had
// the measures of that version) is refused by --resume and by merge, with one line naming
// the table and the column that tells, and is left as it was.
TEST(ResumedExperiment, AnEarlierVersionsFolderIsRefusedWithTheColumnThatTells) {
    ScratchDir dir;
    const Args quick{"--seed", "3", "--seconds", "20", "--humans", "10,20"};
    for (const char* shard : {"0/2", "1/2"}) {
        const std::string out = std::string("shard-") + shard[0];
        ASSERT_EQ(runTool(quick + Args{"--shard", shard, "--out", out}, dir.path()).exitStatus, 0);
    }
    const std::string runs = readFile(dir / "shard-1/runs.csv");
    const std::string::size_type measures = runs.find("r_index,");
    ASSERT_NE(measures, std::string::npos) << runs;
    // The header of the version before the measures were renamed, with its rows as they are.
    const std::string earlier =
        runs.substr(0, measures) +
        "r0,r0_active,r_by_generation,zombies_by_generation,active_by_generation,"
        "generation_interval_s,generation_pairs,serial_interval_s,serial_pairs,infections,"
        "humans_ever_alive,attack_rate,peak_incidence_time_s,peak_incidence_per_s,"
        "doubling_time_s,doubling_fit_bins" +
        runs.substr(runs.find('\n'));
    writeFile(dir / "shard-1/runs.csv", earlier);
    const std::string says =
        "shard-1/runs.csv was made by an earlier version of dreadmoor-sim: it has the column r0, "
        "now r_index";
    for (const Args& args : {quick + Args{"--shard", "1/2", "--out", "shard-1", "--resume"},
                             Args{"merge", "merged", "shard-0", "shard-1"}}) {
        const ToolRun run = runTool(args, dir.path());
        EXPECT_EQ(run.exitStatus, 2) << run.err;
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("run the experiment again in a new folder"), std::string::npos)
            << run.err;
    }
    EXPECT_EQ(readFile(dir / "shard-1/runs.csv"), earlier);
    EXPECT_FALSE(fileExists(dir / "merged"));
    // Today's folders merge as before.
    writeFile(dir / "shard-1/runs.csv", runs);
    EXPECT_EQ(runTool(Args{"merge", "merged", "shard-0", "shard-1"}, dir.path()).exitStatus, 0);
}

}  // namespace
