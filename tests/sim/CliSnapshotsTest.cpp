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
    };
    for (const auto& c : cases) {
        const ToolRun run = runTool(Args{"--seed", "1", "--seconds", "1"} + c.args, dir.path());
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.err, c.line);
    }
}

}  // namespace
