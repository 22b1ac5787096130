// dreadmoor-sim's event log and what it makes of it: the same run whatever is logged, the
// log of a resumed run going on from the saved one's, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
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
                                            "tree.dot", "--epi-plot", "epi.svg", "--rt", "rt.csv",
                                            "--linelist", "cases.csv", "--intervals", "pairs.csv"},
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
    const std::string picture = readFile(dir / "epi.svg");
    EXPECT_NE(picture.find("</svg>"), std::string::npos);
    // R over time beside the tree's, and the generations' zombies open, not "active": the
    // humans won at 256 s, so none is.
    for (const char* text : {"Cori's R(t), 95% credible", "Cori's R(t), mean", "R = 1",
                             "(t) of the tree", "20 zombies, 0 open"})
        EXPECT_NE(picture.find(text), std::string::npos) << text;
    EXPECT_EQ(picture.find("active"), std::string::npos);
    for (const char* table : {"rt.csv", "cases.csv", "cases-contacts.csv", "pairs.csv"})
        EXPECT_GT(linesOf(readFile(dir / table)).size(), 1u) << table;
}

// R over time, the line list and the pairs of seed 4 (31 infections, the humans winning at
// 256 s): Cori's windows from the second bin to the run's end, the line list's index zombies
// then its cases, the contacts beside it joining onto the line list as epicontacts joins
// them, and a pair per infection.
TEST(CliEvents, ROverTimeAndTheLineListOfARun) {
    ScratchDir dir;
    const ToolRun run =
        runTool(seed4 + Args{"--seconds", "600", "--csv", "/dev/null", "--rt", "rt.csv",
                             "--linelist", "cases.csv", "--intervals", "pairs.csv"},
                dir.path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> rt = linesOf(readFile(dir / "rt.csv"));
    ASSERT_EQ(rt.size(), 1u + 600 - 21) << "a window a bin later each, the last ending at 600 s";
    EXPECT_EQ(rt[0],
              "window_start_s,window_end_s,infections_by_risen,infectivity,r_mean,r_sd,r_cv,"
              "r_lower,r_median,r_upper,cases,rc,rc_open");
    EXPECT_EQ(rt[1].rfind("1.000000,22.000000,", 0), 0u) << rt[1];
    // The window the methods page prints, its numbers those of EpiEstim's estimate_R.
    EXPECT_EQ(rt[21],
              "21.000000,42.000000,3,2.857143,1.308411,0.654206,0.500000,0.356498,1.201141,"
              "2.867800,16,0.875000,0");
    EXPECT_EQ(rt.back().rfind("579.000000,600.000000,0,", 0), 0u) << rt.back();

    const std::vector<std::string> cases = linesOf(readFile(dir / "cases.csv"));
    const std::vector<std::string> contacts = linesOf(readFile(dir / "cases-contacts.csv"));
    ASSERT_EQ(cases.size(), 1u + 20 + 31) << "20 index zombies, 31 infected humans";
    ASSERT_EQ(contacts.size(), 1u + 31);
    EXPECT_EQ(cases[0],
              "case,infector,infector_case,generation,infection_time_s,zombie,rising_time_s,"
              "destroyed_time_s,victims,open,x,y");
    EXPECT_EQ(contacts[0], "from,to,infector,infection_time_s");
    EXPECT_EQ(cases[21].rfind("23,8,8,1,16.250000,55,24.350000,206.400000,0,0,", 0), 0u)
        << "the first infection of the event log: zombie 8 kills human 23, who rises as 55";
    std::vector<std::string> ids;
    long long victims = 0;
    for (std::size_t row = 1; row < cases.size(); ++row) {
        const std::vector<std::string> fields = fieldsOf(cases[row]);
        ids.push_back(fields[0]);
        victims += std::stoll(fields[8]);
        EXPECT_EQ(fields[9], "0") << "the humans won: nothing is open";
    }
    EXPECT_EQ(victims, 31);
    const std::vector<std::string> pairs = linesOf(readFile(dir / "pairs.csv"));
    ASSERT_EQ(pairs.size(), 1u + 31);
    EXPECT_EQ(pairs[0],
              "infector,case,infector_generation,generation_interval_s,serial_interval_s,"
              "infector_closed");
    // The first: an index infector, so no generation interval; its serial interval counts
    // from 0 s to human 23's rising.
    EXPECT_EQ(pairs[1], "8,23,0,,24.350000,1");
    for (std::size_t row = 1; row < contacts.size(); ++row) {
        const std::vector<std::string> fields = fieldsOf(contacts[row]);
        for (std::size_t end : {0u, 1u}) {
            EXPECT_NE(std::find(ids.begin(), ids.end(), fields[end]), ids.end())
                << contacts[row] << ": every end of a contact is a case of the line list";
        }
    }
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
    const ToolRun run = runTool(
        Args{"--seed", "4", "--runs", "2", "--seconds", "60", "--events", "events-{seed}.csv",
             "--epi", "epi-{seed}.csv", "--rt", "rt-{seed}.csv", "--linelist", "cases-{seed}.csv"},
        dir.path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    for (const char* name :
         {"events-4.csv", "events-5.csv", "epi-4.csv", "epi-5.csv", "rt-4.csv", "rt-5.csv",
          "cases-4.csv", "cases-5.csv", "cases-4-contacts.csv", "cases-5-contacts.csv"})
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
        {{"--runs", "2", "--rt", "rt.csv"},
         "dreadmoor-sim: --rt needs {seed} in its name when --runs is more than 1\n"},
        {{"--resume", "s", "--linelist", "l.csv"},
         "dreadmoor-sim: --linelist reads the run's events from its start, which a run resumed "
         "from its state has not seen\n"},
        {{"--linelist", "l.csv", "--csv", "l-contacts.csv"},
         "dreadmoor-sim: --csv l-contacts.csv and --linelist l-contacts.csv are the same file\n"},
    };
    for (const Refusal& c : cases) {
        const ToolRun run = runTool(Args{"--seed", "1", "--seconds", "1"} + c.args, dir.path());
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.err, c.line);
    }
}

}  // namespace
