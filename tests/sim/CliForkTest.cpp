// Experiments that go on from saved states (forks): what the states were made with reaches
// every record, table and picture, through a stop, a resume and a merge.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/sim/ExperimentFolder.h"
#include "tests/sim/ToolProcess.h"

namespace {

// Humans that breed fast at 0.05 s: every run lasts until the agent limit, long enough to be
// stopped in the middle of the experiment.
const Args saved{"--seed",       "1",
                 "--runs",       "2",
                 "--dt",         "0.05",
                 "--set",        "human.hornyness=90",
                 "--seconds",    "10",
                 "--max-agents", "2500",
                 "--save-state", "base/seed-{seed}.state"};
const Args fork{"--seed",    "1",
                "--runs",    "2",
                "--resume",  "base/seed-{seed}.state",
                "--set",     "rising_delay=10,12",
                "--seconds", "1500"};

// The values of a column of a CSV table, its header's name first.
std::vector<std::string> columnOf(const std::string& table, const std::string& name) {
    const std::vector<std::string> lines = linesOf(table);
    if (lines.empty())
        return {};
    const std::vector<std::string> header = fieldsOf(lines[0]);
    const auto at = std::find(header.begin(), header.end(), name);
    if (at == header.end())
        return {};
    std::vector<std::string> column;
    for (const std::string& line : lines)
        column.push_back(fieldsOf(line)[static_cast<std::size_t>(at - header.begin())]);
    return column;
}

// A fork of states made with human.hornyness 90 at a step of 0.05 s says so where a reader
// looks: the record, every table and every picture's title. Stopped and resumed, or run in
// shards and merged, it ends with the same files.
TEST(CliFork, CarriesTheStatesValuesThroughStopResumeAndMerge) {
    const ScratchDir dir;
    ::mkdir((dir / "base").c_str(), 0777);
    ASSERT_EQ(runTool(saved, dir.path()).exitStatus, 0);
    const ToolRun whole = runTool(fork + Args{"--out", "whole"}, dir.path());
    ASSERT_EQ(whole.exitStatus, 0) << whole.err;

    const std::string record = readFile(dir / "whole/experiment.txt");
    EXPECT_NE(record.find("\nrising_delay 10,12\ndt 0.05\n"), std::string::npos) << record;
    EXPECT_NE(record.find("\nhuman.hornyness 90\n"), std::string::npos) << record;
    for (const char* table : {"runs.csv", "summary.csv", "series.csv", "events.csv"}) {
        const std::vector<std::string> column =
            columnOf(readFile(dir / ("whole/" + std::string(table))), "human.hornyness");
        ASSERT_GT(column.size(), 1u) << table << ": the state's value has a column";
        EXPECT_EQ(std::count(column.begin() + 1, column.end(), "90"),
                  static_cast<long>(column.size() - 1))
            << table;
    }
    for (const char* picture : {"outcomes", "populations", "generations", "epidemics"}) {
        EXPECT_NE(readFile(dir / ("whole/" + std::string(picture) + ".svg"))
                      .find(", with dt 0.05, human.hornyness 90"),
                  std::string::npos)
            << picture;
    }

    {
        RunningTool tool = startTool(fork + Args{"--out", "stopped"}, dir.path());
        ASSERT_TRUE(eventually(
            [&] { return linesOf(readFile(dir / "stopped/runs.csv.partial")).size() >= 2; }));
        ::kill(tool.pid(), SIGTERM);
        ASSERT_EQ(tool.wait().signal, SIGTERM);
    }
    const ToolRun resumed = runTool({"--out", "stopped", "--resume"}, dir.path());
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    expectSameExperiment(dir / "stopped", dir / "whole", 4);

    for (const char* shard : {"0/2", "1/2"}) {
        const ToolRun run = runTool(
            fork + Args{"--shard", shard, "--out", std::string("shard-") + shard[0]}, dir.path());
        ASSERT_EQ(run.exitStatus, 0) << run.err;
    }
    const ToolRun merge = runTool({"merge", "merged", "shard-0", "shard-1"}, dir.path());
    ASSERT_EQ(merge.exitStatus, 0) << merge.err;
    expectSameExperiment(dir / "merged", dir / "whole", 4);
}

// A folder whose record lacks what its states hold (one written before forks recorded it) is
// refused rather than resumed with tables that disagree; so are states of one experiment
// that hold different values of what --set does not give, as one column cannot say both.
TEST(CliFork, RefusesWhatCannotBeRecordedAsOneExperiment) {
    const ScratchDir dir;
    ::mkdir((dir / "base").c_str(), 0777);
    ASSERT_EQ(runTool(saved, dir.path()).exitStatus, 0);
    ::mkdir((dir / "other").c_str(), 0777);
    const Args quick{"--seed",    "1", "--runs", "2", "--resume", "base/seed-{seed}.state",
                     "--seconds", "12"};
    ASSERT_EQ(runTool(quick + Args{"--out", "old"}, dir.path()).exitStatus, 0);
    std::string record = readFile(dir / "old/experiment.txt");
    record.erase(record.find("human.hornyness 90\n"), std::string("human.hornyness 90\n").size());
    writeFile(dir / "old/experiment.txt", record);
    const std::string runs = readFile(dir / "old/runs.csv");

    ASSERT_EQ(runTool({"--seed", "2", "--dt", "0.05", "--set", "human.hornyness=80", "--seconds",
                       "10", "--save-state", "other/seed-2.state"},
                      dir.path())
                  .exitStatus,
              0);
    writeFile(dir / "other/seed-1.state", readFile(dir / "base/seed-1.state"));
    struct Refused {
        Args args;
        std::string says;
    };
    for (const Refused& c :
         {Refused{Args{"--out", "old", "--resume"}, "--out old holds a different experiment"},
          Refused{Args{"--seed", "1", "--runs", "2", "--resume", "other/seed-{seed}.state",
                       "--seconds", "12", "--out", "mixed"},
                  "--resume other/seed-2.state holds another human.hornyness (80, not 90) than "
                  "other/seed-1.state"}}) {
        const ToolRun run = runTool(c.args, dir.path());
        EXPECT_EQ(run.exitStatus, 2) << c.says;
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    EXPECT_EQ(readFile(dir / "old/runs.csv"), runs);
    EXPECT_FALSE(fileExists(dir / "mixed"));
}

}  // namespace
