// A parameter that an experiment may vary is one entry of the registry: given one more entry,
// the command line takes it, the run plan applies it, the tables and the summary show its
// column, and the merge reads it back from the shards' records, without any other change.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/Numbers.h"
#include "experiment/ShardMerge.h"
#include "platform/Files.h"
#include "report/FolderReport.h"
#include "tools/sim/BatchReports.h"
#include "tools/sim/CommandLine.h"

namespace {

// The standard parameters and the agent limit, which only this test varies.
const GridParameters& withAgentLimit() {
    static const GridParameters parameters = [] {
        std::vector<GridParameter> entries = standardGridParameters().all();
        entries.push_back(
            {"agent-limit", "200000", "Agent limit",
             [](const std::string& option, std::string& text) {
                 return checkWholeNumberText(option, 1, 1000000, "from 1 to 1000000", text);
             },
             [](RunConfig& c, double v) { c.maxAgents = static_cast<std::size_t>(v); },
             [](const RunConfig& c) { return std::to_string(c.maxAgents); }, false, "agent limit",
             "N"});
        return GridParameters(entries);
    }();
    return parameters;
}

// Runs the command line as dreadmoor-sim would, but with the test's registry.
void runExperiment(std::vector<std::string> args, const std::string& out) {
    args.insert(args.end(), {"--out", out});
    ParsedCommandLine parsed = parseCommandLine(args, withAgentLimit());
    ASSERT_EQ(parsed.action, ParsedCommandLine::Action::run) << parsed.text;
    ASSERT_EQ(::mkdir(out.c_str(), 0777), 0);
    std::FILE* summaries = std::tmpfile();
    ASSERT_EQ(runReportedBatch(parsed.options, summaries, ResumePoint()), 0);
    std::fclose(summaries);
}

std::string fileText(const std::string& path) {
    std::string text;
    EXPECT_FALSE(readWholeFile(path, text)) << path;
    return text;
}

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// A fresh folder under the test's temporary directory.
std::string freshFolder() {
    std::string path = ::testing::TempDir() + "/grid-registry-XXXXXX";
    EXPECT_NE(::mkdtemp(&path[0]), nullptr);
    return path;
}

TEST(GridRegistry, OneEntryTakesAParameterThroughAWholeExperimentAndItsMerge) {
    const std::string dir = freshFolder();
    const std::vector<std::string> experiment = {"--seed", "3", "--seconds",     "40",
                                                 "--runs", "2", "--agent-limit", "60,100000"};
    runExperiment(experiment, dir + "/whole");
    const std::string runs = fileText(dir + "/whole/runs.csv");
    EXPECT_EQ(
        firstLine(runs).rfind("run,seed,dt,humans,zombies,width,height,agent-limit,winner,", 0), 0u)
        << runs;
    EXPECT_NE(runs.find("\n0,3,0.016666666666666666,35,20,1024,768,60,"), std::string::npos)
        << runs;
    EXPECT_NE(runs.find("\n2,3,0.016666666666666666,35,20,1024,768,100000,"), std::string::npos)
        << runs;
    const std::string summary = fileText(dir + "/whole/summary.csv");
    EXPECT_EQ(firstLine(summary).rfind("dt,humans,zombies,width,height,agent-limit,runs,", 0), 0u)
        << summary;
    EXPECT_NE(fileText(dir + "/whole/experiment.txt").find("\nagent-limit 60,100000\n"),
              std::string::npos);

    for (const char* shard : {"0/2", "1/2"}) {
        std::vector<std::string> args = experiment;
        args.insert(args.end(), {"--shard", shard});
        runExperiment(args, dir + "/shard-" + std::string(1, shard[0]));
    }
    MergeConfig merge;
    merge.out = dir + "/merged";
    merge.shardDirs = {dir + "/shard-0", dir + "/shard-1"};
    merge.parameters = &withAgentLimit();
    merge.report = folderReport(PlotScale::automatic);
    const MergeOutcome merged = mergeShards(merge);
    ASSERT_EQ(merged.status, 0) << merged.problem;
    EXPECT_EQ(merged.merged, 4);
    for (const char* table : {"runs.csv", "series.csv", "summary.csv", "experiment.txt"})
        EXPECT_EQ(fileText(dir + "/merged/" + table), fileText(dir + "/whole/" + table)) << table;

    // The standard registry does not know the parameter: its records are not read as its.
    merge.out = dir + "/not-merged";
    merge.parameters = &standardGridParameters();
    const MergeOutcome refused = mergeShards(merge);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.problem.find("unknown line agent-limit"), std::string::npos)
        << refused.problem;
    std::filesystem::remove_all(dir);
}

}  // namespace
