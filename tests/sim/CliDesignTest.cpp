#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/sim/ExperimentFolder.h"
#include "tests/sim/ToolProcess.h"

namespace {

// A few agents for ten simulated seconds: runs of a few milliseconds.
const Args quick{"--seed", "1", "--humans", "10", "--seconds", "10", "--every", "2", "--runs", "2"};
const Args sobol = quick + Args{"--design", "sobol",       "--vary",    "human.strength=5:30",
                                "--vary",   "zombies=3:8", "--samples", "3"};

struct Design {
    std::string label;
    Args args;
    std::size_t points;
    std::string blocks;     // the blocks of points 0 and 3, as design.csv names them
    std::string estimates;  // sensitivity.csv's columns after output and parameter
    bool seedColumn = false;  // design.csv's seed column, with the seed a factor
};

void PrintTo(const Design& design, std::ostream* os) {
    *os << design.label;
}

class DesignFolder : public ::testing::TestWithParam<Design> {};

// One command makes the folder: the design, every point's runs with its seeds and a point
// column, and the indices of every output for every varied parameter, the seed and the
// dummy. The points run the common seeds 1 and 2 but for the dummy's, which run seeds of
// their own, and with the seed a factor each point's are design.csv's.
TEST_P(DesignFolder, HoldsTheDesignItsRunsAndTheIndices) {
    const Design& design = GetParam();
    ScratchDir dir;
    const ToolRun run = runTool(design.args + Args{"--out", "out", "--quiet"}, dir.path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    const std::vector<std::string> points = linesOf(readFile(dir / "out/design.csv"));
    ASSERT_EQ(points.size(), design.points + 1);
    EXPECT_EQ(points[0], std::string("point,block,sample,human.strength,zombies") +
                             (design.seedColumn ? ",seed" : ""));
    for (std::size_t p = 1; p < points.size(); ++p)
        EXPECT_EQ(fieldsOf(points[p])[0], std::to_string(p - 1));
    EXPECT_EQ(fieldsOf(points[1])[1] + " " + fieldsOf(points[4])[1], design.blocks);

    const std::vector<std::string> runs = linesOf(readFile(dir / "out/runs.csv"));
    ASSERT_EQ(runs.size(), 2 * design.points + 1);
    EXPECT_EQ(runs[0].rfind("run,point,seed,dt,humans,zombies,width,height,human.strength,", 0), 0u)
        << runs[0];
    for (std::size_t r = 1; r < runs.size(); ++r) {
        const std::vector<std::string> row = fieldsOf(runs[r]);
        const std::vector<std::string> point = fieldsOf(points[(r - 1) / 2 + 1]);
        EXPECT_EQ(row[1], point[0]) << runs[r];
        const long long replicate = static_cast<long long>((r - 1) % 2);
        if (design.seedColumn)
            EXPECT_EQ(row[2], std::to_string(std::atoll(point[5].c_str()) + replicate));
        else if (point[1] == "dummy")
            EXPECT_GT(std::atoll(row[2].c_str()), 2) << "the dummy's seeds are its own";
        else
            EXPECT_EQ(row[2], std::to_string(1 + replicate)) << "the same seeds at every point";
        EXPECT_EQ(row[5], point[4]) << "zombies as the design has them";
        EXPECT_EQ(row[8], point[3]) << "human.strength as the design has them";
    }

    const std::vector<std::string> indices = linesOf(readFile(dir / "out/sensitivity.csv"));
    const char* parameters[] = {"human.strength", "zombies", "seed", "dummy"};
    ASSERT_EQ(indices.size(), 1u + 6u * 4u);
    EXPECT_EQ(indices[0], "output,parameter," + design.estimates);
    const std::size_t firm = fieldsOf(indices[0]).size() - 2;
    for (std::size_t row = 1; row < indices.size(); ++row) {
        const std::vector<std::string> fields = fieldsOf(indices[row]);
        EXPECT_EQ(fields[1], parameters[(row - 1) % 4]);
        ASSERT_GT(fields.size(), firm) << indices[row];
        EXPECT_TRUE(fields[firm] == "yes" || fields[firm] == "no") << indices[row];
    }
    EXPECT_EQ(fieldsOf(indices[1])[0], "zombies_won");
    EXPECT_EQ(fieldsOf(indices[5])[0], "decided_at");
    EXPECT_EQ(fieldsOf(indices.back())[0], "undecided");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DesignFolder,
    ::testing::Values(
        Design{"Sobol", sobol, 15, "A AB2",
               "S1,S1_low,S1_high,ST,ST_low,ST_high,S1_mean,S1_mean_low,S1_mean_high,ST_mean,"
               "ST_mean_low,ST_mean_high,noise_share,noise_share_low,noise_share_high,samples,"
               "without_value,firm,doubts"},
        Design{"SobolSeedFactor", sobol + Args{"--vary", "seed"}, 18, "A AB2",
               "S1,S1_low,S1_high,ST,ST_low,ST_high,ST_with_seed,ST_with_seed_low,"
               "ST_with_seed_high,S1_mean,S1_mean_low,S1_mean_high,ST_mean,ST_mean_low,"
               "ST_mean_high,noise_share,noise_share_low,noise_share_high,samples,"
               "without_value,firm,doubts",
               true},
        Design{"Morris",
               quick + Args{"--design", "morris", "--vary", "human.strength=5:30", "--vary",
                            "zombies=3:8", "--trajectories", "3", "--levels", "4"},
               12, "start dummy",
               "mu_star,mu_star_low,mu_star_high,mu,mu_low,mu_high,sigma,sigma_low,sigma_high,"
               "noise_share,noise_share_low,noise_share_high,effects,without_value,firm,doubts"},
        Design{"LatinHypercube",
               quick + Args{"--design", "lhs", "--vary", "human.strength=5:30", "--vary",
                            "zombies=3:8", "--samples", "6"},
               6, "lhs lhs",
               "r,r_low,r_high,rho,rho_low,rho_high,prcc,prcc_low,prcc_high,noise_share,"
               "noise_share_low,noise_share_high,points,without_value,firm,doubts"},
        Design{"LatinHypercubeSeedFactor",
               quick + Args{"--design", "lhs", "--vary", "human.strength=5:30", "--vary",
                            "zombies=3:8", "--vary", "seed", "--samples", "6"},
               6, "lhs lhs",
               "r,r_low,r_high,rho,rho_low,rho_high,prcc,prcc_low,prcc_high,noise_share,"
               "noise_share_low,noise_share_high,points,without_value,firm,doubts",
               true}),
    [](const ::testing::TestParamInfo<Design>& info) { return info.param.label; });

// A point's rows in series.csv are those of the single run with --set of the point's values
// and the same seed, byte for byte past the key's run and point.
TEST(DesignPoint, RunsAsTheSingleRunOfItsValues) {
    ScratchDir dir;
    ASSERT_EQ(runTool(sobol + Args{"--out", "design", "--quiet"}, dir.path()).exitStatus, 0);
    const std::vector<std::string> point =
        fieldsOf(linesOf(readFile(dir / "design/design.csv"))[7]);
    ASSERT_EQ(point[1], "B") << "sample 1's B: values apart from the first point's";
    const ToolRun single = runTool(
        Args{"--seed", "2", "--humans", "10", "--seconds", "10", "--every", "2", "--set",
             "human.strength=" + point[3], "--zombies", point[4], "--out", "single", "--quiet"},
        dir.path());
    ASSERT_EQ(single.exitStatus, 0) << single.err;

    const auto pastKey = [](const std::string& row, int fields) {
        std::string::size_type at = 0;
        for (int f = 0; f < fields; ++f)
            at = row.find(',', at) + 1;
        return row.substr(at);
    };
    std::string ofPoint;
    for (const std::string& row : linesOf(readFile(dir / "design/series.csv"))) {
        const std::vector<std::string> fields = fieldsOf(row);
        if (fields[1] == point[0] && fields[2] == "2")
            ofPoint += pastKey(row, 2) + "\n";
    }
    std::string ofSingle;
    const std::vector<std::string> rows = linesOf(readFile(dir / "single/series.csv"));
    for (std::size_t r = 1; r < rows.size(); ++r)
        ofSingle += pastKey(rows[r], 1) + "\n";
    ASSERT_FALSE(ofSingle.empty());
    EXPECT_EQ(ofPoint, ofSingle);
}

// A range is recorded as typed (1e1, 5.0), as the grid's values are, and reads back to the
// same design: the folder goes on with --resume and its points are the values it reads.
TEST(DesignRecord, KeepsTheRangesAsTyped) {
    ScratchDir dir;
    const Args typed = quick + Args{"--design", "lhs", "--samples", "4", "--vary", "reach=1e1:6e1",
                                    "--vary", "human.strength=5.0:30", "--quiet"};
    ASSERT_EQ(runTool(typed + Args{"--out", "typed"}, dir.path()).exitStatus, 0);
    EXPECT_NE(readFile(dir / "typed/experiment.txt")
                  .find("\nvary reach=1e1:6e1\nvary human.strength=5.0:30\n"),
              std::string::npos)
        << readFile(dir / "typed/experiment.txt");
    ASSERT_EQ(runTool(quick + Args{"--design", "lhs", "--samples", "4", "--vary", "reach=10:60",
                                   "--vary", "human.strength=5:30", "--quiet", "--out", "plain"},
                      dir.path())
                  .exitStatus,
              0);
    EXPECT_EQ(readFile(dir / "typed/design.csv"), readFile(dir / "plain/design.csv"));
    EXPECT_EQ(readFile(dir / "typed/runs.csv"), readFile(dir / "plain/runs.csv"));
    const std::string runs = readFile(dir / "typed/runs.csv");
    const ToolRun again = runTool({"--out", "typed", "--resume", "--quiet"}, dir.path());
    EXPECT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_EQ(readFile(dir / "typed/runs.csv"), runs);
}

// A design sharded over machines merges to the folder one machine writes, design and
// indices included, with common seeds and with the seed a factor.
TEST(DesignShards, MergeToTheOneMachineFolder) {
    for (const Args& design : {sobol, sobol + Args{"--vary", "seed"}}) {
        SCOPED_TRACE(design.back());
        ScratchDir dir;
        ASSERT_EQ(runTool(design + Args{"--out", "whole", "--quiet"}, dir.path()).exitStatus, 0);
        Args shards;
        for (int k = 0; k < 3; ++k) {
            const std::string shard = "shard-" + std::to_string(k);
            const ToolRun run = runTool(
                design + Args{"--shard", std::to_string(k) + "/3", "--out", shard, "--quiet"},
                dir.path());
            ASSERT_EQ(run.exitStatus, 0) << run.err;
            EXPECT_TRUE(fileExists(dir / (shard + "/design.csv")));
            EXPECT_FALSE(fileExists(dir / (shard + "/sensitivity.csv"))) << "the merge's";
            shards.push_back(shard);
        }
        const ToolRun merge = runTool(Args{"merge", "merged"} + shards, dir.path());
        ASSERT_EQ(merge.exitStatus, 0) << merge.err;
        const std::size_t runs = 2 * 3 * (design.back() == "seed" ? 6 : 5);
        expectSameExperiment(dir / "merged", dir / "whole", runs);
    }
}

// Killed with its workers, a design goes on with --resume to the files of one never
// stopped. Points at a small step take long enough to be caught under way.
TEST(DesignResume, KilledDesignResumesToTheSameFiles) {
    const Args slow{"--seed",    "1",
                    "--humans",  "40",
                    "--zombies", "5",
                    "--seconds", "300",
                    "--every",   "10",
                    "--runs",    "2",
                    "--design",  "lhs",
                    "--vary",    "human.hornyness=50:100",
                    "--vary",    "dt=0.01:0.05",
                    "--samples", "8"};
    ScratchDir dir;
    ASSERT_EQ(runTool(slow + Args{"--out", "whole", "--quiet"}, dir.path()).exitStatus, 0);
    {
        RunningTool tool = startTool(slow + Args{"--out", "stopped", "--quiet"}, dir.path());
        ASSERT_TRUE(eventually(
            [&] { return linesOf(readFile(dir / "stopped/runs.csv.partial")).size() >= 3; }));
        ::kill(-tool.pid(), SIGKILL);
        EXPECT_EQ(tool.wait().signal, SIGKILL);
    }
    EXPECT_TRUE(fileExists(dir / "stopped/design.csv")) << "written before any run";
    const ToolRun resumed =
        runTool(slow + Args{"--out", "stopped", "--resume", "--quiet"}, dir.path());
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    expectSameExperiment(dir / "stopped", dir / "whole", 16);
    // The folder's name alone goes on with the same design.
    const ToolRun again = runTool(Args{"--out", "stopped", "--resume", "--quiet"}, dir.path());
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    expectSameExperiment(dir / "stopped", dir / "whole", 16);
}

struct Growth {
    std::string width;
    std::string ends;  // the last line says why it stopped
};

// --until-ci doubles the design, running only the new points each time, until it has ten
// samples and every interval is narrower than W, or the next size would pass --max-runs; the
// folder is then the one of the grown design run at once, and the same command finds it.
TEST(GrowingDesign, EndsAsTheDesignOfItsFinalSizeRunAtOnce) {
    for (const Growth& c :
         {Growth{"1000", "narrower than --until-ci 1000, at 16 samples with 2 runs a point"},
          Growth{"0.001",
                 "at 16 samples with 2 runs a point, not narrower than --until-ci 0.001; twice "
                 "the design would pass --max-runs 200, so it stops here"}}) {
        SCOPED_TRACE(c.width);
        const Args growing =
            quick + Args{"--design",    "sobol",      "--vary", "human.strength=5:30", "--vary",
                         "zombies=3:8", "--until-ci", c.width,  "--max-runs",          "200"};
        ScratchDir dir;
        const ToolRun run =
            runTool(growing + Args{"--samples", "2", "--out", "grown", "--quiet"}, dir.path());
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_NE(run.err.find("at 2 samples with 2 runs a point, fewer than 10: going on with 4 "
                               "samples with 2 runs a point"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(c.ends), std::string::npos) << run.err;

        const ToolRun atOnce =
            runTool(growing + Args{"--samples", "16", "--out", "at-once", "--quiet"}, dir.path());
        ASSERT_EQ(atOnce.exitStatus, 0) << atOnce.err;
        expectSameExperiment(dir / "grown", dir / "at-once", 2 * 5 * 16);
        const ToolRun again = runTool(
            growing + Args{"--samples", "2", "--out", "grown", "--resume", "--quiet"}, dir.path());
        ASSERT_EQ(again.exitStatus, 0) << again.err;
        expectSameExperiment(dir / "grown", dir / "at-once", 2 * 5 * 16);
    }
}

struct PartGrowth {
    std::string label;
    Args design;
    std::string says;  // the line of the first round past ten samples
    std::string samples;
    std::string runs;  // the size it ends at
};

void PrintTo(const PartGrowth& growth, std::ostream* os) {
    *os << growth.label;
}

class GrowingPart : public ::testing::TestWithParam<PartGrowth> {};

// With several runs a point and the seed a factor, --until-ci grows the runs a point where
// the widest interval is an index of the mean whose replicate noise dominates the point
// means' variance, else the samples, and says which and why. Either way the folder ends as
// the design of its final size run at once: the runs a point doubled keep the runs they had
// (renumbered), and the same command finds the grown design.
TEST_P(GrowingPart, GrowsThePartThatDominatesAndEndsAsTheDesignRunAtOnce) {
    const PartGrowth& c = GetParam();
    const Args common = Args{"--seed",     "1",    "--humans",   "10",    "--seconds", "10",
                             "--every",    "2",    "--design",   "sobol", "--vary",    "seed",
                             "--until-ci", "0.05", "--max-runs", "1000",  "--quiet"} +
                        c.design;
    const Args growing = common + Args{"--runs", "2", "--samples", "16", "--out", "grown"};
    ScratchDir dir;
    const ToolRun run = runTool(growing, dir.path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("at " + c.samples + " samples with " + c.runs +
                           " runs a point, not narrower than --until-ci 0.05; twice the design "
                           "would pass --max-runs 1000, so it stops here"),
              std::string::npos)
        << run.err;

    const ToolRun atOnce = runTool(
        common + Args{"--runs", c.runs, "--samples", c.samples, "--out", "at-once"}, dir.path());
    ASSERT_EQ(atOnce.exitStatus, 0) << atOnce.err;
    const std::size_t runs = 6 * std::stoul(c.samples) * std::stoul(c.runs);
    expectSameExperiment(dir / "grown", dir / "at-once", runs);
    const ToolRun again = runTool(growing + Args{"--resume"}, dir.path());
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    expectSameExperiment(dir / "grown", dir / "at-once", runs);
}

INSTANTIATE_TEST_SUITE_P(
    UntilCi, GrowingPart,
    ::testing::Values(
        // Parameters of next to no effect: the means' differences are mostly the dice.
        PartGrowth{"replicate noise dominates",
                   Args{"--vary", "human.strength=15:16", "--vary", "human.health=99.5:100.5",
                        "--outputs", "living_zombies"},
                   "the widest interval is 4 (living_zombies, human.health, S1_mean) at 16 "
                   "samples with 2 runs a point, not narrower than --until-ci 0.05; replicate "
                   "noise is 71% of the point means' variance: going on with 4 runs a point",
                   "32", "4"},
        PartGrowth{"sampling over the parameters dominates",
                   Args{"--vary", "human.strength=5:30", "--vary", "zombies=3:8", "--outputs",
                        "living_humans"},
                   "(living_humans, zombies, S1_mean) at 16 samples with 2 runs a point, not "
                   "narrower than --until-ci 0.05; replicate noise is 30% of the point means' "
                   "variance: going on with 32 samples with 2 runs a point",
                   "64", "2"}));

// A growing Sobol design whose replicate noise dominates its indices of the mean (two
// parameters that hardly act), so that it grows its runs a point.
Args noiseDominatedDesign(const char* seconds, const char* every) {
    return {"--seed",     "1",
            "--humans",   "10",
            "--seconds",  seconds,
            "--every",    every,
            "--design",   "sobol",
            "--vary",     "seed",
            "--vary",     "human.strength=15:16",
            "--vary",     "human.health=99.5:100.5",
            "--outputs",  "living_zombies",
            "--until-ci", "0.05",
            "--quiet"};
}

// Killed while it runs the doubled runs a point, a growing design goes on with --resume from
// the runs it had, to the folder of the design run at once.
TEST(GrowingDesign, KilledWhileItsRunsGrowResumes) {
    const Args growing = noiseDominatedDesign("60", "10") + Args{"--max-runs", "400"};
    const Args first = growing + Args{"--runs", "2", "--samples", "16", "--out", "grown"};
    ScratchDir dir;
    {
        RunningTool tool = startTool(first, dir.path());
        // Two rounds of the design first: minutes in the sanitizer build on a loaded machine.
        ASSERT_TRUE(eventually(
            [&] {
                return readFile(dir / "grown/experiment.txt").find("runs 4\n") !=
                           std::string::npos &&
                       linesOf(readFile(dir / "grown/runs.csv.partial")).size() > 200;
            },
            std::chrono::seconds(300)));
        ::kill(-tool.pid(), SIGKILL);
        EXPECT_EQ(tool.wait().signal, SIGKILL);
    }
    const ToolRun resumed = runTool(first + Args{"--resume"}, dir.path());
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    EXPECT_NE(resumed.err.find("at 16 samples with 4 runs a point, not narrower"),
              std::string::npos)
        << resumed.err;
    const ToolRun atOnce =
        runTool(growing + Args{"--runs", "4", "--samples", "16", "--out", "at-once"}, dir.path());
    ASSERT_EQ(atOnce.exitStatus, 0) << atOnce.err;
    expectSameExperiment(dir / "grown", dir / "at-once", 6 * 16 * 4);
}

// Stopped after it copied its runs renumbered for twice the runs a point but before the
// record said so, a growing design goes on from the tables under their names, which the copy
// left as they were: the copies, set aside, are of another experiment and give way.
TEST(GrowingDesign, StoppedBeforeItsRecordGrewGoesOnFromItsTables) {
    const Args growing = noiseDominatedDesign("10", "2");
    const Args first = growing + Args{"--runs", "2", "--samples", "16", "--out", "grown"};
    ScratchDir dir;
    const ToolRun stopped = runTool(first + Args{"--max-runs", "300"}, dir.path());
    ASSERT_EQ(stopped.exitStatus, 0) << stopped.err;
    ASSERT_NE(stopped.err.find("twice the design would pass --max-runs 300"), std::string::npos)
        << stopped.err;
    // The tables in the order they are set aside: runs, series, timings, events.
    const char* tables[] = {"runs.csv", "series.csv", "timings.csv", "events.csv"};
    for (int i = 0; i < 4; ++i) {
        const std::vector<std::string> lines = linesOf(readFile(dir / (std::string("grown/") + tables[i])));
        std::string renumbered = lines[0] + "\n";
        for (std::size_t l = 1; l < lines.size(); ++l) {
            const std::size_t comma = lines[l].find(',');
            const long long run = std::stoll(lines[l].substr(0, comma));
            renumbered += std::to_string(run / 2 * 4 + run % 2) + lines[l].substr(comma) + "\n";
        }
        writeFile(dir / ("grown/.resumed-" + std::to_string(i) + ".csv"), renumbered);
    }
    const ToolRun resumed = runTool(first + Args{"--max-runs", "1000", "--resume"}, dir.path());
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    EXPECT_NE(resumed.err.find("going on with 4 runs a point"), std::string::npos) << resumed.err;
    const ToolRun atOnce = runTool(
        growing + Args{"--runs", "4", "--samples", "32", "--max-runs", "1000", "--out", "at-once"},
        dir.path());
    ASSERT_EQ(atOnce.exitStatus, 0) << atOnce.err;
    expectSameExperiment(dir / "grown", dir / "at-once", 6 * 32 * 4);
}

// --outputs chooses the outputs, in its order; a resumed folder keeps them.
TEST(DesignOutputs, AreTheOnesChosen) {
    ScratchDir dir;
    const Args chosen =
        sobol + Args{"--outputs", "attack_rate,undecided", "--out", "out", "--quiet"};
    ASSERT_EQ(runTool(chosen, dir.path()).exitStatus, 0);
    const std::vector<std::string> rows = linesOf(readFile(dir / "out/sensitivity.csv"));
    ASSERT_EQ(rows.size(), 1u + 2u * 4u);
    for (std::size_t row = 1; row < rows.size(); ++row)
        EXPECT_EQ(fieldsOf(rows[row])[0], row <= 4 ? "attack_rate" : "undecided");
    const ToolRun again = runTool(Args{"--out", "out", "--resume", "--quiet"}, dir.path());
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_EQ(linesOf(readFile(dir / "out/sensitivity.csv")), rows);
}

struct Refusal {
    Args args;
    std::string says;
};

// Design options that cannot make a design, or that contradict the grid's, are refused with
// one line and status 2 before anything is written.
TEST(DesignOptions, AreRefusedWithOneLine) {
    const Args out{"--out", "out"};
    const Args strength{"--vary", "human.strength=5:30"};
    for (const Refusal& c : {
             Refusal{quick + strength + out, "--vary belongs to a design: give --design too"},
             Refusal{quick + Args{"--samples", "4"} + out, "--samples belongs to a design"},
             Refusal{quick + Args{"--design", "grid"} + strength + out,
                     "--design must be morris, sobol or lhs; not 'grid'"},
             Refusal{quick + Args{"--design", "sobol"} + out, "--design needs --vary"},
             Refusal{quick + Args{"--design", "sobol"} + strength + out,
                     "--design sobol needs --samples N"},
             Refusal{quick + Args{"--design", "morris", "--samples", "4"} + strength + out,
                     "--samples sizes a sobol or lhs design"},
             Refusal{quick + Args{"--design", "lhs", "--samples", "4", "--levels", "4"} + strength +
                         out,
                     "--levels belongs to --design morris"},
             Refusal{quick + Args{"--design", "morris", "--trajectories", "4", "--levels", "3"} +
                         strength + out,
                     "--levels must be even"},
             Refusal{quick + Args{"--design", "lhs", "--samples", "4"} + strength,
                     "--design needs --out"},
             Refusal{
                 quick + Args{"--design", "lhs", "--samples", "4", "--vary", "nosuch=1:2"} + out,
                 "--vary nosuch: no such parameter"},
             Refusal{quick + Args{"--design", "lhs", "--samples", "4", "--vary", "reach=2:1"} + out,
                     "--vary reach must have LOW below HIGH"},
             // Echoed as typed, not as the number it reads: 10, not 1e+01.
             Refusal{
                 quick + Args{"--design", "lhs", "--samples", "4", "--vary", "reach=10:1e1"} + out,
                 "--vary reach must have LOW below HIGH; not '10:1e1'"},
             Refusal{quick + Args{"--design", "lhs", "--samples", "4", "--vary", "reach"} + out,
                     "--vary must be NAME=LOW:HIGH"},
             Refusal{
                 quick + Args{"--design", "lhs", "--samples", "4", "--vary", "zombies=1.5:3"} + out,
                 "--vary zombies"},
             Refusal{quick + Args{"--design", "lhs", "--samples", "4", "--set", "reach=30"} +
                         Args{"--vary", "reach=10:40"} + out,
                     "--vary reach: --set reach gives it a value too"},
             Refusal{quick + Args{"--design", "lhs", "--samples", "4", "--dt", "0.01,0.02"} +
                         strength + out,
                     "--dt has 2 values: give it one, or --vary it"},
             Refusal{quick + Args{"--design", "lhs", "--samples", "4"} + strength + strength + out,
                     "--vary human.strength is given twice"},
             Refusal{quick + Args{"--until-ci", "0.1"} + out, "--until-ci belongs to a design"},
             Refusal{quick + Args{"--design", "lhs", "--samples", "4", "--until-ci", "0.1"} +
                         strength + out,
                     "a Latin hypercube cannot grow"},
             Refusal{quick + Args{"--design", "sobol", "--samples", "4", "--until-ci", "-1"} +
                         strength + out,
                     "--until-ci must be a number above 0"},
             Refusal{quick +
                         Args{"--design", "sobol", "--samples", "4", "--until-ci", "0.1", "--shard",
                              "0/2"} +
                         strength + out,
                     "which shards cannot"},
             Refusal{quick + Args{"--design", "morris", "--trajectories", "4", "--vary", "seed"} +
                         strength + out,
                     "--vary seed makes the seed a factor of a sobol or lhs design"},
             Refusal{quick + Args{"--design", "sobol", "--samples", "4", "--vary", "seed=1:9"} +
                         strength + out,
                     "--vary seed takes no range"},
             Refusal{quick +
                         Args{"--design", "sobol", "--samples", "4", "--vary", "seed", "--vary",
                              "seed"} +
                         strength + out,
                     "--vary seed is given twice"},
             Refusal{quick +
                         Args{"--design", "sobol", "--samples", "4", "--outputs", "decided_at_s"} +
                         strength + out,
                     "--outputs decided_at_s: an undecided run has none"},
             Refusal{quick + Args{"--design", "sobol", "--samples", "4", "--outputs", "winner"} +
                         strength + out,
                     "--outputs winner: not an output"},
             Refusal{quick + Args{"--outputs", "zombies_won"} + out,
                     "--outputs belongs to a design"},
             Refusal{quick + Args{"--design", "sobol", "--samples", "1000", "--max-runs", "100"} +
                         strength + out,
                     "more runs than --max-runs 100 allows"},
         }) {
        ScratchDir dir;
        const ToolRun run = runTool(c.args, dir.path());
        EXPECT_EQ(run.exitStatus, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_FALSE(fileExists(dir / "out")) << c.says;
    }
}

}  // namespace
