// dreadmoor-sim's event log and what it makes of it: the same run whatever is logged, the
// log of a resumed run going on from the saved one's, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sim/ToolProcess.h"

namespace {

// Seed 4 at 0.05 s: births, risings and zombie deaths, the humans winning at 256 s.
const Args seed4 = {"--seed", "4", "--dt", "0.05", "--every", "5"};

TEST(CliEvents, LoggingChangesNoByteOfAnyOtherOutput) {
    ScratchDir dir;
    const Args outputs = {"--seconds", "300", "--csv", "run.csv", "--save-state", "run.state"};
    const ToolRun plain = runTool(seed4 + outputs, dir.path());
    ASSERT_EQ(plain.exitStatus, 0) << plain.err;
    const std::string csv = readFile(dir / "run.csv");
    const std::string state = readFile(dir / "run.state");
    const ToolRun logged = runTool(seed4 + outputs +
                                       Args{"--events", "events.csv", "--epi", "epi.csv", "--tree",
                                            "tree.dot", "--epi-plot", "epi.svg"},
                                   dir.path());
    ASSERT_EQ(logged.exitStatus, 0) << logged.err;
    EXPECT_EQ(logged.out, plain.out);
    EXPECT_EQ(readFile(dir / "run.csv"), csv);
    EXPECT_EQ(readFile(dir / "run.state"), state);
    const std::vector<std::string> events = linesOf(readFile(dir / "events.csv"));
    ASSERT_GT(events.size(), 1u);
    EXPECT_EQ(events[0], "step,time_s,event,agent,other,x,y");
    EXPECT_EQ(linesOf(readFile(dir / "epi.csv")).size(), 2u);
    EXPECT_EQ(readFile(dir / "tree.dot").rfind("digraph transmission {", 0), 0u);
    EXPECT_NE(readFile(dir / "epi.svg").find("</svg>"), std::string::npos);
}

// The tree is drawn by Graphviz's dot, which names every zombie of the DOT file; without dot
// on the PATH the DOT file is written all the same and one line says the picture is not.
TEST(CliEvents, TheTreeIsDrawnByDotOrSaysWhyNot) {
    ScratchDir dir;
    const Args tree = seed4 + Args{"--seconds", "300", "--csv", "/dev/null", "--tree", "tree.dot"};
    const ToolRun drawn = runTool(tree, dir.path());
    ASSERT_EQ(drawn.exitStatus, 0) << drawn.err;
    EXPECT_EQ(drawn.err, "");
    const std::string dot = readFile(dir / "tree.dot");
    const std::string svg = readFile(dir / "tree.svg");
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    // Every edge of the file is drawn: dot keeps each one's "A->B" as its title.
    std::size_t edges = 0;
    for (std::size_t at = dot.find("->"); at != std::string::npos; at = dot.find("->", at + 2))
        ++edges;
    std::size_t drawnEdges = 0;
    for (std::size_t at = svg.find("class=\"edge\""); at != std::string::npos;
         at = svg.find("class=\"edge\"", at + 1))
        ++drawnEdges;
    EXPECT_GT(edges, 0u);
    EXPECT_EQ(drawnEdges, edges);

    ScratchDir bare;
    ToolSetup setup;
    const std::string noPrograms = bare / "no-programs-here";
    setup.path = &noPrograms;
    const ToolRun undrawn = runTool(tree, bare.path(), setup);
    ASSERT_EQ(undrawn.exitStatus, 0) << undrawn.err;
    EXPECT_EQ(undrawn.err,
              "dreadmoor-sim: seed 4: the tree tree.dot is not drawn: dot (Debian package "
              "graphviz) is not "
              "on the PATH\n");
    EXPECT_EQ(readFile(bare / "tree.dot"), dot);
    EXPECT_FALSE(fileExists(bare / "tree.svg"));
}

// The log of a run resumed from its state holds the events after it, so that the two logs
// together are the log of the run never stopped.
TEST(CliEvents, AResumedRunsLogGoesOnFromTheSavedRuns) {
    ScratchDir dir;
    const ToolRun straight = runTool(
        seed4 + Args{"--seconds", "400", "--csv", "/dev/null", "--events", "all.csv"}, dir.path());
    ASSERT_EQ(straight.exitStatus, 0) << straight.err;
    const ToolRun first = runTool(seed4 + Args{"--seconds", "150", "--csv", "/dev/null", "--events",
                                               "first.csv", "--save-state", "s"},
                                  dir.path());
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    const ToolRun second = runTool(
        Args{"--resume", "s", "--seconds", "400", "--csv", "/dev/null", "--events", "second.csv"},
        dir.path());
    ASSERT_EQ(second.exitStatus, 0) << second.err;
    std::vector<std::string> joined = linesOf(readFile(dir / "first.csv"));
    const std::vector<std::string> rest = linesOf(readFile(dir / "second.csv"));
    ASSERT_GT(rest.size(), 1u);
    ASSERT_GT(joined.size(), 1u);
    EXPECT_EQ(rest[0], joined[0]);
    joined.insert(joined.end(), rest.begin() + 1, rest.end());
    EXPECT_EQ(joined, linesOf(readFile(dir / "all.csv")));
}

TEST(CliEvents, SeveralRunsLogEachUnderItsSeed) {
    ScratchDir dir;
    const ToolRun run = runTool(Args{"--seed", "4", "--runs", "2", "--seconds", "60", "--events",
                                     "events-{seed}.csv", "--epi", "epi-{seed}.csv"},
                                dir.path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    for (const char* name : {"events-4.csv", "events-5.csv", "epi-4.csv", "epi-5.csv"})
        EXPECT_TRUE(fileExists(dir / name)) << name;
}

struct Refusal {
    Args args;
    std::string line;
};

TEST(CliEvents, RefusesWhatItCannotWrite) {
    ScratchDir dir;
    writeFile(dir / "s", "");
    const Refusal cases[] = {
        {{"--runs", "2", "--events", "e.csv"},
         "dreadmoor-sim: --events needs {seed} in its name when --runs is more than 1\n"},
        {{"--runs", "2", "--epi", "e.csv"},
         "dreadmoor-sim: --epi needs {seed} in its name when --runs is more than 1\n"},
        {{"--tree", "tree.svg"}, "dreadmoor-sim: --tree tree.svg must end in .dot\n"},
        {{"--epi-plot", "epi.txt"}, "dreadmoor-sim: --epi-plot epi.txt must end in .png or .svg\n"},
        {{"--resume", "s", "--epi", "e.csv"},
         "dreadmoor-sim: --epi reads the run's events from its start, which a run resumed from "
         "its state has not seen\n"},
        {{"--events", "same.csv", "--csv", "same.csv"},
         "dreadmoor-sim: --csv same.csv and --events same.csv are the same file\n"},
        {{"--plot", "t.svg", "--tree", "t.dot"},
         "dreadmoor-sim: --plot t.svg and --tree t.svg are the same file\n"},
    };
    for (const Refusal& c : cases) {
        const ToolRun run = runTool(Args{"--seed", "1", "--seconds", "1"} + c.args, dir.path());
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.err, c.line);
    }
}

}  // namespace
