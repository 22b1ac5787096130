#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "experiment/BatchRunner.h"
#include "experiment/ShardMerge.h"
#include "plan/ExperimentConfig.h"

// The engine writes an experiment's tables and hands the runs they hold to the report,
// which it does not make itself: once for a whole experiment, never for a shard, and for a
// merge the same runs as one machine's.

namespace {

// Two values of humans, two seeds each; the other parameters as the command line gives them.
ExperimentConfig experimentOf(const Shard& shard) {
    ExperimentConfig experiment;
    experiment.base.seed = 7;
    experiment.base.seconds = 30.0;
    experiment.runs = 2;
    experiment.shard = shard;
    std::vector<GridAxis> grid;
    for (const GridParameter& parameter : standardGridParameters().all()) {
        if (!parameter.alwaysInTables)
            continue;
        const std::string option = optionOf(parameter);
        GridAxis axis;
        axis.parameter = &parameter;
        EXPECT_EQ(
            parseGridValues(
                option, parameter.name == "humans" ? "10,20" : parameter.fallback,
                [&](std::string& one) { return parameter.check(option, one); }, 100, axis.values)
                .text(),
            "");
        grid.push_back(axis);
    }
    experiment.setGrid(grid);
    return experiment;
}

// A run that takes no step: its seed and humans decide who won, when, and who is left.
RunReport madeUpRun(const RunConfig& config, const RunControl&, const RowSink& rows) {
    RunReport report;
    RunResult& result = report.result;
    result.outcome.winner = config.seed % 2 == 0 ? Winner::zombies : Winner::humans;
    result.outcome.time = 10.0 + config.population.humans;
    result.last.time = config.seconds;
    result.last.counts.livingHumans[0] = config.population.humans;
    result.last.counts.livingZombies = config.seed;
    result.last.counts.agents = static_cast<long long>(config.population.humans) + config.seed;
    if (rows && !rows(result.last))
        report.failed = true;
    report.summary = "seed " + std::to_string(config.seed);
    return report;
}

// What the report was handed, each time it was.
struct Handed {
    std::vector<std::vector<RunOutcome>> outcomes;
    std::vector<std::string> dirs;
    std::vector<long long> settings;
};

ExperimentReport recorder(Handed& handed, const ReportEnd& end) {
    return [&handed, end](const FinishedRuns& runs) {
        handed.outcomes.push_back(runs.outcomes);
        handed.dirs.push_back(runs.dir);
        handed.settings.push_back(runs.plan.settings());
        return end;
    };
}

class Folder {
public:
    Folder() {
        char name[] = "/tmp/report-hand-off-XXXXXX";
        path_ = ::mkdtemp(name);
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct Batch {
    int status = 0;
    std::vector<std::string> lines;  // the batch's own
};

Batch runInto(const std::string& dir, const Shard& shard, const ExperimentReport& report) {
    std::filesystem::create_directory(dir);
    BatchConfig config;
    config.experiment = experimentOf(shard);
    config.outDir = dir;
    config.resume.done.assign(4, false);
    config.report = report;
    Batch batch;
    BatchEvents events;
    events.reported = [](long long, const RunReport&) {};
    events.message = [&](const std::string& line) { batch.lines.push_back(line); };
    std::atomic<bool> stop{false};
    batch.status = runBatch(config, madeUpRun, stop, events);
    return batch;
}

TEST(ReportHandOff, AWholeExperimentHandsItsRunsInRunOrderOnce) {
    Folder folder;
    Handed handed;
    const Batch batch = runInto(folder / "whole", Shard(), recorder(handed, {"", "a note"}));
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(batch.lines, std::vector<std::string>{"a note"});
    ASSERT_EQ(handed.outcomes.size(), 1u);
    EXPECT_EQ(handed.dirs[0], folder / "whole");
    EXPECT_EQ(handed.settings[0], 2);
    const std::vector<RunOutcome>& outcomes = handed.outcomes[0];
    ASSERT_EQ(outcomes.size(), 4u);
    for (long long run = 0; run < 4; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const RunOutcome& outcome = outcomes[static_cast<std::size_t>(run)];
        const long long seed = 7 + run % 2, humans = run < 2 ? 10 : 20;
        EXPECT_EQ(outcome.run, run);
        EXPECT_EQ(outcome.winner, seed % 2 == 0 ? Winner::zombies : Winner::humans);
        EXPECT_EQ(outcome.decidedAt, 10.0 + static_cast<double>(humans));
        EXPECT_EQ(outcome.livingHumans, humans);
        EXPECT_EQ(outcome.livingZombies, seed);
        EXPECT_EQ(outcome.largestList, humans + seed);
    }
}

TEST(ReportHandOff, AReportThatFailsFailsTheBatchWithItsLine) {
    Folder folder;
    Handed handed;
    const Batch batch =
        runInto(folder / "whole", Shard(), recorder(handed, {"cannot draw it", "unsaid"}));
    EXPECT_EQ(batch.status, 1);
    EXPECT_EQ(batch.lines, std::vector<std::string>{"cannot draw it"});
    EXPECT_TRUE(std::filesystem::exists(folder / "whole/runs.csv")) << "the tables stay";
}

// A shard's folder holds tables only; the merge of the shards hands over the runs that one
// machine's batch does, read back from the shards' tables.
TEST(ReportHandOff, ShardsHandNothingAndTheirMergeHandsTheWholeRuns) {
    Folder folder;
    Handed whole, shards, merged;
    runInto(folder / "whole", Shard(), recorder(whole, {}));
    for (long long index : {0, 1}) {
        const Batch batch = runInto(folder / ("shard-" + std::to_string(index)), Shard{index, 2},
                                    recorder(shards, {}));
        EXPECT_EQ(batch.status, 0);
    }
    EXPECT_TRUE(shards.outcomes.empty());
    MergeConfig merge;
    merge.out = folder / "merged";
    merge.shardDirs = {folder / "shard-0", folder / "shard-1"};
    merge.report = recorder(merged, {"", "merged note"});
    const MergeOutcome outcome = mergeShards(merge);
    ASSERT_EQ(outcome.status, 0) << outcome.problem;
    EXPECT_EQ(outcome.note, "merged note");
    ASSERT_EQ(merged.outcomes.size(), 1u);
    ASSERT_EQ(whole.outcomes.size(), 1u);
    ASSERT_EQ(merged.outcomes[0].size(), whole.outcomes[0].size());
    for (std::size_t i = 0; i < whole.outcomes[0].size(); ++i) {
        const RunOutcome& a = merged.outcomes[0][i];
        const RunOutcome& b = whole.outcomes[0][i];
        EXPECT_EQ(a.run, b.run);
        EXPECT_EQ(a.winner, b.winner);
        EXPECT_EQ(a.decidedAt, b.decidedAt);
        EXPECT_EQ(a.livingHumans, b.livingHumans);
        EXPECT_EQ(a.livingZombies, b.livingZombies);
        EXPECT_EQ(a.largestList, b.largestList);
    }
}

}  // namespace
