// dreadmoor-sim keeping, resuming and checkpointing runs through state files.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/sim/ToolProcess.h"

namespace {

// Seed 1 at 0.05 s: the humans win at 291 s and the explosion takes off from about 1,200 s.
const Args explosion = {"--seed", "1", "--dt", "0.05", "--every", "10"};
const std::string end = "1400";

// The rows of a CSV without its header.
std::vector<std::string> rowsOf(const std::string& csv) {
    std::vector<std::string> lines = linesOf(csv);
    lines.erase(lines.begin());
    return lines;
}

// Whether a row falls on the regular times of --every 10, rather than on a run's last step.
bool onTheTenSecondGrid(const std::string& row) {
    const double time = std::stod(row.substr(0, row.find(',')));
    return std::fmod(time, 10.0) == 0.0;
}

struct Straight {
    ScratchDir dir;
    std::vector<std::string> rows;
    std::string summary;
    std::string state;
};

// The run left alone, once for all the tests that compare with it.
const Straight& straightRun() {
    static Straight* straight = [] {
        auto* s = new Straight;
        const ToolRun run = runTool(
            explosion + Args{"--seconds", end, "--csv", "all.csv", "--save-state", "all.state"},
            s->dir.path());
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        s->rows = rowsOf(readFile(s->dir / "all.csv"));
        s->summary = run.out;
        s->state = readFile(s->dir / "all.state");
        return s;
    }();
    return *straight;
}

// Resumes the state "s" in dir to the end, and expects the summary, the state and, after the
// rows written before it stopped, the rows of the run that never stopped.
void expectResumedToTheEnd(const ScratchDir& dir, std::vector<std::string> rowsBefore) {
    const Straight& straight = straightRun();
    const ToolRun rest = runTool({"--resume", "s", "--seconds", end, "--every", "10", "--csv",
                                  "rest.csv", "--save-state", "s"},
                                 dir.path());
    ASSERT_EQ(rest.exitStatus, 0) << rest.err;
    EXPECT_EQ(rest.out, straight.summary);
    EXPECT_EQ(readFile(dir / "s"), straight.state);
    // The resumed CSV holds the rows after the saved point.
    const std::vector<std::string> later = rowsOf(readFile(dir / "rest.csv"));
    rowsBefore.insert(rowsBefore.end(), later.begin(), later.end());
    EXPECT_EQ(rowsBefore, straight.rows);
}

// A run saved at the end of a shorter run goes on, with --resume, to exactly the rows, summary
// and state of the run that never stopped: in the quiet after the humans' win and in the
// middle of the explosion.
TEST(StateFiles, ResumedRunsEndAsTheRunThatNeverStopped) {
    for (const std::string savedAt : {"0.05", "300", "1250"}) {
        SCOPED_TRACE(savedAt);
        ScratchDir dir;
        const ToolRun first = runTool(
            explosion + Args{"--seconds", savedAt, "--csv", "first.csv", "--save-state", "s"},
            dir.path());
        ASSERT_EQ(first.exitStatus, 0) << first.err;
        std::vector<std::string> rows = rowsOf(readFile(dir / "first.csv"));
        if (!onTheTenSecondGrid(rows.back()))
            rows.pop_back();  // the shorter run's own last row
        expectResumedToTheEnd(dir, rows);
    }
}

// Ctrl-C or SIGTERM: the pass under way ends, the state, the summary and the plot are
// written, and the tool ends by the signal (status 130 or 143 in a shell). The checkpoint
// file is replaced as the run goes on.
TEST(StateFiles, AStopSavesTheStateAndTheRunGoesOnFromIt) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        ScratchDir dir;
        RunningTool tool =
            startTool(explosion + Args{"--seconds", end, "--csv", "part.csv", "--plot", "part.svg",
                                       "--save-state", "s", "--checkpoint-every", "50"},
                      dir.path());
        ASSERT_TRUE(eventually([&] { return fileExists(dir / "s"); })) << "no checkpoint";
        ::kill(tool.pid(), signal);
        const ToolRun stopped = tool.wait();
        EXPECT_EQ(stopped.signal, signal);
        EXPECT_TRUE(fileExists(dir / "part.svg"));
        EXPECT_NE(readFile(dir / "part.svg").find("stopped at"), std::string::npos);
        // Nothing half-written is left beside the files: temporary names start with a dot.
        for (const std::string& name : filesIn(dir.path()))
            EXPECT_NE(name.front(), '.') << name;
        expectResumedToTheEnd(dir, rowsOf(readFile(dir / "part.csv")));
    }
}

// Several runs keep and resume their states each under their own seed's name, and equal
// runs write equal files.
TEST(StateFiles, RunsKeepAndResumeOneStatePerSeed) {
    ScratchDir dir;
    const Args quick = {"--dt", "1/60", "--every", "1"};
    ASSERT_EQ(runTool(quick + Args{"--seed", "4", "--runs", "3", "--seconds", "20", "--save-state",
                                   "st-{seed}"},
                      dir.path())
                  .exitStatus,
              0);
    const ToolRun resumed =
        runTool(Args{"--every", "1", "--seed", "4", "--runs", "3", "--seconds", "40", "--resume",
                     "st-{seed}", "--save-state", "st-{seed}"},
                dir.path());
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    for (const std::string seed : {"4", "5", "6"}) {
        ScratchDir alone;
        const ToolRun single = runTool(
            quick + Args{"--seed", seed, "--seconds", "40", "--save-state", "s"}, alone.path());
        ASSERT_EQ(single.exitStatus, 0);
        EXPECT_EQ(readFile(dir / ("st-" + seed)), readFile(alone / "s")) << seed;
        // Its CSV went to standard output, its summary to standard error.
        EXPECT_NE(resumed.out.find(single.err), std::string::npos) << seed;
    }
}

struct BadResume {
    std::string name;
    std::function<void(const std::string& file)> damage;
    Args args;
    std::string says;
};

// A state file that cannot go on, or options that contradict it: one line, status 2, and
// nothing written.
TEST(StateFiles, BadStatesAndContradictionsAreRefused) {
    ScratchDir dir;
    ASSERT_EQ(
        runTool({"--seed", "2", "--seconds", "5", "--save-state", "good"}, dir.path()).exitStatus,
        0);
    const std::string good = readFile(dir / "good");
    const BadResume cases[] = {
        {"cut short",
         [&](const std::string& f) { writeFile(f, good.substr(0, 500)); },
         {},
         "cut short"},
        {"a flipped bit",
         [&](const std::string& f) {
             std::string bytes = good;
             bytes[300] ^= 4;
             writeFile(f, bytes);
         },
         {},
         "checksum"},
        {"not a state file",
         [&](const std::string& f) { writeFile(f, "time_s,agents\n"); },
         {},
         "not a dreadmoor state file"},
        {"another version",
         [&](const std::string& f) {
             std::string bytes = good;
             bytes[8] = 9;
             writeFile(f, bytes);
         },
         {},
         "version 9"},
        {"missing", [](const std::string&) {}, {}, "cannot open"},
        {"before its time",
         [&](const std::string& f) { writeFile(f, good); },
         {"--seconds", "1"},
         "beyond --seconds 1"},
        {"another seed",
         [&](const std::string& f) { writeFile(f, good); },
         {"--seed", "3"},
         "seed 2, not 3"},
        {"a step of its own",
         [&](const std::string& f) { writeFile(f, good); },
         {"--dt", "0.1"},
         "--dt comes from the state"},
        {"a field of its own",
         [&](const std::string& f) { writeFile(f, good); },
         {"--width", "99"},
         "--width comes from the state"},
    };
    for (const BadResume& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir work;
        c.damage(work / "in.state");
        const ToolRun run = runTool(
            Args{"--resume", "in.state", "--csv", "out.csv", "--save-state", "out.state"} + c.args,
            work.path());
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_FALSE(fileExists(work / "out.csv"));
        EXPECT_FALSE(fileExists(work / "out.state"));
    }
}

// A state holds its step; going on from it is held to the command line's own limit on the
// steps that --seconds takes at that step, rather than starting a run of 1e15 steps.
TEST(StateFiles, ResumingBeyondTheStepLimitIsRefused) {
    ScratchDir work;
    const ToolRun saved = runTool(Args{"--seed", "1", "--dt", "1e-40", "--seconds", "0",
                                       "--csv", "a.csv", "--save-state", "tiny.state"},
                                  work.path());
    ASSERT_EQ(saved.exitStatus, 0) << saved.err;
    const ToolRun resumed = runTool(
        Args{"--seed", "1", "--resume", "tiny.state", "--seconds", "1", "--csv", "b.csv"},
        work.path());
    EXPECT_EQ(resumed.exitStatus, 2);
    EXPECT_EQ(resumed.err, "dreadmoor-sim: --resume tiny.state: --seconds at the state's step "
                           "of 1e-40 s takes too many steps (more than 1e15)\n");
    EXPECT_FALSE(fileExists(work / "b.csv"));
}

}  // namespace
