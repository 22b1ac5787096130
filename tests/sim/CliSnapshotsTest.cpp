// dreadmoor-sim's agent snapshots: the whole list at the times asked, leaving the run as it is.
#include <gtest/gtest.h>
#include <signal.h>

#include <set>
#include <string>
#include <vector>

#include "tests/sim/ToolProcess.h"

namespace {

const Args seed4 = {"--seed", "4", "--dt", "0.05", "--seconds", "12", "--every", "1"};

TEST(CliSnapshots, EverySnapshotHoldsTheWholeListAndTheRunIsUnchanged) {
    ScratchDir dir;
    const ToolRun plain = runTool(seed4 + Args{"--csv", "plain.csv"}, dir.path());
    ASSERT_EQ(plain.exitStatus, 0) << plain.err;
    const ToolRun snapped =
        runTool(seed4 + Args{"--csv", "run.csv", "--agents-every", "5", "agents.csv"}, dir.path());
    ASSERT_EQ(snapped.exitStatus, 0) << snapped.err;
    EXPECT_EQ(snapped.out, plain.out);
    EXPECT_EQ(readFile(dir / "run.csv"), readFile(dir / "plain.csv"));

    const std::vector<std::string> rows = linesOf(readFile(dir / "agents.csv"));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0],
              "step,time_s,agent,class,kind,gender,alive,x,y,heading_x,heading_y,health,courage,"
              "hornyness,hunger,target");
    // Steps 0, 100 and 200 (0, 5 and 10 s); the list of 55 grows by the risen and newborn,
    // as the population rows count it.
    const std::vector<std::string> csv = linesOf(readFile(dir / "run.csv"));
    struct Expected {
        const char* step;
        const char* time;
        std::size_t csvRow;  // the population row at that time
    };
    const Expected snapshots[] = {
        {"0", "0.000000", 1}, {"100", "5.000000", 6}, {"200", "10.000000", 11}};
    std::set<std::string> humanGenders;
    std::size_t next = 1;
    for (const Expected& s : snapshots) {
        SCOPED_TRACE(s.step);
        const std::size_t agents = std::stoul(fieldsOf(csv.at(s.csvRow))[1]);
        for (std::size_t agent = 0; agent < agents; ++agent, ++next) {
            ASSERT_LT(next, rows.size());
            const std::vector<std::string> fields = fieldsOf(rows[next]);
            ASSERT_EQ(fields.size(), 16u) << rows[next];
            EXPECT_EQ(fields[0], s.step);
            EXPECT_EQ(fields[1], s.time);
            EXPECT_EQ(fields[2], std::to_string(agent));
            // The starting zombies come first: class and kind 1, no gender; then the humans,
            // of both genders.
            if (agent < 20) {
                EXPECT_EQ(fields[3] + fields[4] + fields[5], "110") << rows[next];
            } else if (agent < 55) {
                humanGenders.insert(fields[5]);
            }
        }
    }
    EXPECT_EQ(next, rows.size()) << "no other snapshot";
    EXPECT_EQ(humanGenders, (std::set<std::string>{"0", "1"}));
}

// What a kill -9 leaves of an HDF5 file has a name of its own beside it, NAME.partial, which
// the next run writing that file replaces: no hidden leftover piles up.
TEST(CliSnapshots, WhatAKillLeavesOfAnHdf5FileIsReplacedByTheNextRun) {
    ScratchDir dir;
    const Args args = {"--seed", "1", "--csv", "/dev/null", "--agents-every", "0.05", "agents.h5"};
    {
        RunningTool killed = startTool(args + Args{"--seconds", "100000"}, dir.path());
        ASSERT_TRUE(eventually([&] { return fileExists(dir / "agents.h5.partial"); }));
        ::kill(killed.pid(), SIGKILL);
        EXPECT_EQ(killed.wait().signal, SIGKILL);
    }
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"agents.h5.partial"}));
    const ToolRun again = runTool(args + Args{"--seconds", "1"}, dir.path());
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"agents.h5"}));
}

TEST(CliSnapshots, RefusesWhatItCannotRead) {
    ScratchDir dir;
    const struct {
        Args args;
        std::string line;
    } cases[] = {
        {{"--agents-every", "0", "a.csv"},
         "dreadmoor-sim: --agents-every must be a number of seconds above 0, as a decimal (0.5, "
         "2e-3) or a fraction (1/60); not '0'\n"},
        {{"--runs", "2", "--agents-every", "1", "a.csv"},
         "dreadmoor-sim: --agents-every needs {seed} in its name when --runs is more than 1\n"},
        // Given again, each is held to every check, and no two outputs share a file.
        {{"--agents-every", "1", "a.csv", "--agents-every", "0.5", "a.csv"},
         "dreadmoor-sim: --agents-every a.csv and --agents-every a.csv are the same file\n"},
        {{"--agents-every", "1", "a.h5", "--csv", "b.csv", "--agents-every", "0.5", "b.csv"},
         "dreadmoor-sim: --csv b.csv and --agents-every b.csv are the same file\n"},
        {{"--agents-every", "1", "a.csv", "--agents-every", "0.5"},
         "dreadmoor-sim: --agents-every needs the seconds and then a file name\n"},
        {{"--agents-every", "1", "a.csv", "--agents-every", "-1", "b.h5"},
         "dreadmoor-sim: --agents-every must be a number of seconds above 0, as a decimal (0.5, "
         "2e-3) or a fraction (1/60); not '-1'\n"},
        {{"--runs", "2", "--agents-every", "1", "a-{seed}.csv", "--agents-every", "1", "b.h5"},
         "dreadmoor-sim: --agents-every needs {seed} in its name when --runs is more than 1\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runTool(Args{"--seed", "1", "--seconds", "1"} + c.args, dir.path());
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.err, c.line);
    }
    EXPECT_EQ(filesIn(dir.path()), Args{}) << "nothing written for a refused command";
}

// Given again, --agents-every writes each file at its own interval, each as it would alone.
TEST(CliSnapshots, GivenAgainWritesEachFileAtItsOwnInterval) {
    ScratchDir dir;
    const ToolRun both = runTool(seed4 + Args{"--csv", "both.csv", "--agents-every", "2", "a.csv",
                                              "--agents-every", "5", "b.csv"},
                                 dir.path());
    ASSERT_EQ(both.exitStatus, 0) << both.err;
    ASSERT_EQ(runTool(seed4 + Args{"--csv", "one.csv", "--agents-every", "5", "alone.csv"},
                      dir.path())
                  .exitStatus,
              0);
    EXPECT_EQ(readFile(dir / "b.csv"), readFile(dir / "alone.csv"));
    EXPECT_EQ(readFile(dir / "both.csv"), readFile(dir / "one.csv")) << "the run unchanged";
    std::vector<std::string> steps;
    for (const std::string& row : linesOf(readFile(dir / "a.csv"))) {
        const std::string step = row.substr(0, row.find(','));
        if (steps.empty() || steps.back() != step)
            steps.push_back(step);
    }
    EXPECT_EQ(steps, (Args{"step", "0", "40", "80", "120", "160", "200", "240"}));
}

}  // namespace
