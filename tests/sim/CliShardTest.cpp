#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/sim/ExperimentFolder.h"
#include "tests/sim/ToolProcess.h"

namespace {

// 12 runs, over two settings of two options: 4 shards hold 3 runs each, of every setting.
const Args experiment{"--seed",   "1",     "--runs",    "3",  "--dt",    "1/60,0.05",
                      "--humans", "20,35", "--seconds", "20", "--every", "2"};

Args shardOf(const Args& of, int index, int count, const std::string& dir) {
    return of + Args{"--shard", std::to_string(index) + "/" + std::to_string(count), "--out", dir};
}

struct Split {
    std::string label;
    Args experiment;
    int shards;
    std::size_t runs;
};

void PrintTo(const Split& split, std::ostream* os) {
    *os << split.label;
}

class ShardedExperiment : public ::testing::TestWithParam<Split> {};

// Each shard holds only its runs and no summary; the shards merged, in any order, are the
// experiment's folder as one machine writes it.
TEST_P(ShardedExperiment, MergesToTheOneMachineFolder) {
    const Split& split = GetParam();
    ScratchDir dir;
    const ToolRun whole = runTool(split.experiment + Args{"--out", "whole"}, dir.path());
    ASSERT_EQ(whole.exitStatus, 0) << whole.err;
    Args shards;
    for (int k = split.shards; k-- > 0;) {
        const std::string shard = "shard-" + std::to_string(k);
        const ToolRun run = runTool(shardOf(split.experiment, k, split.shards, shard), dir.path());
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        // Shard 0/1 is the whole experiment, and its folder is the experiment's.
        if (split.shards > 1) {
            EXPECT_EQ(filesIn(dir / shard),
                      (Args{"events.csv", "experiment.txt", "linelist-contacts.csv", "linelist.csv",
                            "rt.csv", "runs.csv", "series.csv", "timings.csv"}))
                << "the tables of its runs; the summary and pictures are the merge's";
        }
        const std::vector<std::string> runs = linesOf(readFile(dir / (shard + "/runs.csv")));
        for (std::size_t row = 1; row < runs.size(); ++row)
            EXPECT_EQ(std::stoi(fieldsOf(runs[row])[0]) % split.shards, k) << runs[row];
        shards.push_back(shard);
    }
    const ToolRun merge = runTool(Args{"merge", "merged"} + shards, dir.path());
    ASSERT_EQ(merge.exitStatus, 0) << merge.err;
    EXPECT_EQ(merge.err, "");
    expectSameExperiment(dir / "merged", dir / "whole", split.runs);
}

INSTANTIATE_TEST_SUITE_P(
    Splits, ShardedExperiment,
    ::testing::Values(Split{"FourShardsOfAGrid", experiment, 4, 12},
                      Split{"MoreShardsThanRuns",
                            Args{"--seed", "5", "--runs", "2", "--seconds", "10"}, 3, 2},
                      Split{"OneShard", experiment, 1, 12}),
    [](const ::testing::TestParamInfo<Split>& info) { return info.param.label; });

// Shards that cannot make the experiment are refused with one line, status 2, and no
// folder made: it names what is wrong, and which runs are missing.
TEST(ShardMerge, RefusesShardsThatDoNotMakeTheExperiment) {
    ScratchDir dir;
    for (int k = 0; k < 4; ++k) {
        const std::string shard = "shard-" + std::to_string(k);
        ASSERT_EQ(runTool(shardOf(experiment, k, 4, shard), dir.path()).exitStatus, 0);
    }
    Args other = experiment;
    other[1] = "2";  // another first seed
    ASSERT_EQ(runTool(shardOf(other, 3, 4, "other-seed"), dir.path()).exitStatus, 0);
    ASSERT_EQ(runTool(shardOf(experiment, 3, 5, "other-split"), dir.path()).exitStatus, 0);
    ASSERT_EQ(runTool(shardOf(experiment, 3, 4, "shard-3-again"), dir.path()).exitStatus, 0);
    writeFile(dir / "no-record", "");
    // Records altered by hand: a value out of range, and an option no experiment records.
    for (const char* altered : {"bad-seed", "extra-option"}) {
        ASSERT_EQ(runTool(shardOf(experiment, 3, 4, altered), dir.path()).exitStatus, 0);
    }
    const std::string record = readFile(dir / "bad-seed/experiment.txt");
    writeFile(dir / "bad-seed/experiment.txt",
              "dreadmoor-sim experiment\nseed -1\n" + record.substr(record.find("seconds")));
    writeFile(dir / "extra-option/experiment.txt", record + "csv stolen.csv\n");
    const Args three{"shard-0", "shard-1", "shard-2"};
    struct Refused {
        Args args;
        std::string says;
    };
    for (const Refused& c : {
             Refused{three + Args{"other-seed"},
                     "shard-0 and other-seed hold different experiments"},
             Refused{three + Args{"other-split"},
                     "shard-0 is shard 0/4 and other-split shard 3/5: they split the experiment "
                     "differently"},
             Refused{three + Args{"shard-3", "shard-3-again"},
                     "shard 3/4 is given twice: shard-3 and shard-3-again"},
             Refused{three + Args{"shard-1"}, "shard 1/4 is given twice: shard-1 and shard-1"},
             Refused{three, "3 of 12 runs missing: shard 3/4 is not given (runs 3, 7, 11)"},
             Refused{Args{"shard-0", "shard-2"},
                     "6 of 12 runs missing: shard 1/4 is not given (runs 1, 5, 9); shard 3/4 is "
                     "not given (runs 3, 7, 11)"},
             Refused{three + Args{"no-record"}, "no-record holds no experiment"},
             Refused{three + Args{"bad-seed"},
                     "bad-seed/experiment.txt is not an experiment record that this version "
                     "reads (--seed must be a whole number"},
             Refused{three + Args{"extra-option"},
                     "extra-option/experiment.txt is not an experiment record"},
             Refused{three + Args{"no-such-folder"}, "no-such-folder holds no experiment"},
         }) {
        const ToolRun run = runTool(Args{"merge", "merged"} + c.args, dir.path());
        EXPECT_EQ(run.exitStatus, 2) << c.says;
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find("dreadmoor-sim merge: " + c.says), std::string::npos) << run.err;
        EXPECT_FALSE(fileExists(dir / "merged")) << c.says;
    }
    const ToolRun intoShard =
        runTool(Args{"merge", "shard-0"} + three + Args{"shard-3"}, dir.path());
    EXPECT_EQ(intoShard.exitStatus, 2);
    EXPECT_NE(intoShard.err.find("shard-0 is one of the shards"), std::string::npos)
        << intoShard.err;
    const ToolRun intoOther =
        runTool(Args{"merge", "other-seed"} + three + Args{"shard-3"}, dir.path());
    EXPECT_EQ(intoOther.exitStatus, 2);
    EXPECT_NE(intoOther.err.find("other-seed holds a different experiment"), std::string::npos)
        << intoOther.err;
}

// A shard stopped halfway lacks runs: merge names them, --partial merges the rest, and
// the shard run again with --resume completes the merge, as if nothing had failed.
TEST(ShardMerge, AStoppedShardIsNamedResumedAndMerged) {
    ScratchDir dir;
    // Outbreaks at 0.05 s breed into thousands within minutes: shard 1 is stopped while its
    // later runs are still going.
    const Args slow{"--seed",    "1",    "--runs",       "4",    "--dt", "1/30,0.05",
                    "--seconds", "1500", "--max-agents", "20000"};
    ASSERT_EQ(runTool(slow + Args{"--out", "whole"}, dir.path()).exitStatus, 0);
    ASSERT_EQ(runTool(shardOf(slow, 0, 2, "shard-0"), dir.path()).exitStatus, 0);
    {
        RunningTool tool = startTool(shardOf(slow, 1, 2, "shard-1"), dir.path());
        ASSERT_TRUE(eventually([&] {
            return linesOf(readFile(dir / "shard-1/runs.csv.partial")).size() >= 3;
        })) << "the quick runs of the shard are done";
        ::kill(tool.pid(), SIGINT);
        EXPECT_EQ(tool.wait().signal, SIGINT);
    }
    const ToolRun refused = runTool(Args{"merge", "merged", "shard-0", "shard-1"}, dir.path());
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_NE(refused.err.find("runs missing: shard-1 lacks run"), std::string::npos)
        << refused.err;

    const ToolRun partial =
        runTool(Args{"merge", "--partial", "partial", "shard-0", "shard-1"}, dir.path());
    EXPECT_EQ(partial.exitStatus, 0) << partial.err;
    EXPECT_NE(partial.err.find("runs missing: shard-1 lacks run"), std::string::npos)
        << partial.err;
    EXPECT_LT(linesOf(readFile(dir / "partial/runs.csv")).size(), 9u);

    const ToolRun resumed = runTool(shardOf(slow, 1, 2, "shard-1") + Args{"--resume"}, dir.path());
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    const ToolRun merge = runTool(Args{"merge", "merged", "shard-1", "shard-0"}, dir.path());
    ASSERT_EQ(merge.exitStatus, 0) << merge.err;
    expectSameExperiment(dir / "merged", dir / "whole", 8);
    // A partial merge is an experiment folder like any other: --resume runs what it lacks.
    ASSERT_EQ(runTool(slow + Args{"--out", "partial", "--resume"}, dir.path()).exitStatus, 0);
    expectSameExperiment(dir / "partial", dir / "whole", 8);
}

}  // namespace
