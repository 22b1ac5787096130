// The model's parameters through the real dreadmoor-sim: set, swept, read from a file, saved
// with the state and changed when a saved run goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sim/ToolProcess.h"

namespace {

const Args shortRun = {"--seed", "4", "--seconds", "40", "--dt", "0.05"};

// The rows of a table after their key (run, seed and the parameters' columns).
std::string rowsAfterKey(const std::string& table, std::size_t keyColumns) {
    std::string rows;
    for (const std::string& line : linesOf(table)) {
        std::string::size_type at = 0;
        for (std::size_t i = 0; i < keyColumns; ++i)
            at = line.find(',', at) + 1;
        rows += line.substr(at) + "\n";
    }
    return rows;
}

struct Refused {
    Args args;
    std::string says;
};

class BadParams : public testing::TestWithParam<Refused> {};

TEST_P(BadParams, AreRefusedWithOneLineBeforeAnythingIsWritten) {
    const ScratchDir dir;
    writeFile(dir / "string.toml", "reach = \"far\"\n");
    writeFile(dir / "deep.toml", "[zombie.fast]\nspeed = 40\n");
    writeFile(dir / "broken.toml", "reach = \n");
    writeFile(dir / "unknown.toml", "[zombie]\nsped = 40\n");
    writeFile(dir / "range.toml", "reach = 30\n\n[human]\nstrength = -3.50\n");
    writeFile(dir / "repeat.toml", "reach = [30, 30.0000001]\n");
    const ToolRun run = runTool(shortRun + GetParam().args + Args{"--csv", "out.csv"}, dir.path());
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    EXPECT_FALSE(fileExists(dir / "out.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadParams,
    testing::Values(
        Refused{{"--set", "zombie.sped=40"},
                "no model parameter is called 'zombie.sped'; did you mean zombie.speed?"},
        Refused{{"--set", "reach=0"}, "--set reach must be a number in (0, 1e+06]"},
        Refused{{"--set", "human.courage=101"}, "--set human.courage must be a number in [0, 100]"},
        Refused{{"--set", "reach=nan"}, "not 'nan'"}, Refused{{"--set", "reach=inf"}, "not 'inf'"},
        Refused{{"--set", "reach=-3"}, "not '-3'"}, Refused{{"--set", "reach=far"}, "not 'far'"},
        Refused{{"--set", "reach="}, "not ''"},
        Refused{{"--set", "reach"}, "--set needs NAME=VALUE"},
        Refused{{"--set", "reach=10,,20"}, "has an empty item"},
        Refused{{"--set", "reach=30", "--set", "reach=40"}, "--set reach is given twice"},
        Refused{{"--set", "dt=0.05"}, "--set dt: give it as --dt"},
        Refused{{"--set", "ladder.near=350"}, "the ladder's bands must descend"},
        Refused{{"--set", "ladder.mid=100,400"}, "the ladder's bands must descend"},
        Refused{{"--params", "missing.toml"}, "--params missing.toml cannot be opened"},
        Refused{{"--params", "."}, "--params . is not a regular file"},
        Refused{{"--params", "string.toml"},
                "--params string.toml line 1: reach must be a number or a list of numbers"},
        Refused{{"--params", "range.toml"},
                "--params range.toml line 4: human.strength must be a number in [0, 10000] (hit "
                "points/s); not '-3.50'"},
        Refused{{"--params", "repeat.toml"},
                "--params repeat.toml line 1: reach names the value 30.0000001 twice (as 30)"},
        Refused{{"--set", "human.strength=15,15.0000001"},
                "--set human.strength names the value 15.0000001 twice (as 15)"},
        Refused{{"--set", "reach=999999:1000000:0.01"}, "--set reach names the value 999999.01"},
        Refused{{"--params", "deep.toml"}, "a table within a table"},
        Refused{{"--params", "broken.toml"}, "--params broken.toml: line 1:"},
        Refused{{"--params", "unknown.toml"},
                "--params unknown.toml line 2: no model parameter is called 'zombie.sped'"}));

// A parameter set to its default, in either way and in any of TOML's spellings, changes no
// byte.
TEST(CliParams, DefaultsChangeNothing) {
    const ScratchDir dir;
    writeFile(dir / "defaults.toml", "reach = 20\n[newborn]\nhornyness = 0\n");
    writeFile(dir / "spelled.toml",
              "reach = 0x14 # hex\n\"ladder.far\" = 6_00\n[newborn]\nhornyness = 0.0e0\n");
    const ToolRun plain = runTool(shortRun, dir.path());
    ASSERT_EQ(plain.exitStatus, 0) << plain.err;
    for (const Args& same : {Args{"--set", "reach=20", "--set", "ladder.far=600"},
                             Args{"--params", "defaults.toml"}, Args{"--params", "spelled.toml"}}) {
        const ToolRun set = runTool(shortRun + same, dir.path());
        EXPECT_EQ(set.exitStatus, 0) << set.err;
        EXPECT_EQ(set.out, plain.out);
    }
    const ToolRun changed = runTool(shortRun + Args{"--set", "human.strength=40"}, dir.path());
    EXPECT_NE(changed.out, plain.out) << "a value that matters changes the run";
}

// A swept parameter is a grid axis: its column in the tables, and each setting's rows those of
// the single run with that value.
TEST(CliParams, ASweptParameterIsAGridAxisOfItsOwn) {
    const ScratchDir dir;
    writeFile(dir / "sweep.toml", "[human]\nstrength = [15, 40]\n");
    const ToolRun sweep =
        runTool(shortRun + Args{"--params", "sweep.toml", "--set", "reach=25", "--out", "grid"},
                dir.path());
    ASSERT_EQ(sweep.exitStatus, 0) << sweep.err;
    const std::vector<std::string> runs = linesOf(readFile(dir / "grid/runs.csv"));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(
        runs[0].rfind("run,seed,dt,humans,zombies,width,height,human.strength,reach,winner", 0), 0u)
        << runs[0];
    EXPECT_EQ(runs[2].rfind("1,4,0.05,35,20,1024,768,40,25,", 0), 0u) << runs[2];
    EXPECT_NE(readFile(dir / "grid/experiment.txt").find("\nhuman.strength 15,40\nreach 25\n"),
              std::string::npos);
    const ToolRun single =
        runTool(shortRun + Args{"--set", "human.strength=40", "--set", "reach=25"}, dir.path());
    std::string series;
    for (const std::string& line : linesOf(readFile(dir / "grid/series.csv"))) {
        if (line.rfind("1,", 0) == 0)
            series += line + "\n";
    }
    EXPECT_EQ(rowsAfterKey(series, 9), single.out.substr(single.out.find('\n') + 1))
        << "the rows of the single run, without its header";
}

// The state keeps the parameters: a run resumed goes on with them, to the same end as the run
// that never stopped; and --set on a resumed run forks it.
TEST(CliParams, TheStateKeepsTheParametersAndASettingForksIt) {
    const ScratchDir dir;
    const Args changed = {"--set", "reach=28", "--set", "rising_delay=14"};
    ASSERT_EQ(runTool(Args{"--seed", "4", "--dt", "0.05", "--seconds", "60", "--save-state",
                           "straight.state", "--csv", "straight.csv"} +
                          changed,
                      dir.path())
                  .exitStatus,
              0);
    ASSERT_EQ(runTool(Args{"--seed", "4", "--dt", "0.05", "--seconds", "20", "--save-state",
                           "at-20.state", "--csv", "first.csv"} +
                          changed,
                      dir.path())
                  .exitStatus,
              0);
    const ToolRun resumed = runTool(Args{"--resume", "at-20.state", "--seconds", "60",
                                         "--save-state", "resumed.state", "--csv", "rest.csv"},
                                    dir.path());
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    EXPECT_EQ(readFile(dir / "resumed.state"), readFile(dir / "straight.state"));

    // A fork that sets what the state already has is the plain resumed run; another value is
    // another run, which records the value it ran with.
    const Args fork = {"--resume", "at-20.state", "--seconds", "60",
                       "--set",    "reach=28,40", "--out",     "forks"};
    const ToolRun forks = runTool(fork, dir.path());
    ASSERT_EQ(forks.exitStatus, 0) << forks.err;
    const std::vector<std::string> runs = linesOf(readFile(dir / "forks/runs.csv"));
    ASSERT_EQ(runs.size(), 3u);
    const std::string rest = linesOf(readFile(dir / "rest.csv")).back();
    EXPECT_NE(runs[1].find(rest), std::string::npos) << runs[1] << "\n" << rest;
    EXPECT_EQ(runs[1].rfind("0,4,0.05,35,20,1024,768,28,", 0), 0u) << runs[1];
    EXPECT_EQ(runs[2].rfind("1,4,0.05,35,20,1024,768,40,", 0), 0u) << runs[2];
    EXPECT_NE(readFile(dir / "forks/experiment.txt").find("\nfrom at-20.state\n"),
              std::string::npos);
    ASSERT_EQ(runTool(Args{"--resume", "at-20.state", "--seconds", "60", "--set", "reach=40",
                           "--save-state", "fork.state", "--csv", "fork.csv"},
                      dir.path())
                  .exitStatus,
              0);
    const ToolRun reopened = runTool(Args{"--resume", "fork.state", "--seconds", "60"}, dir.path());
    EXPECT_EQ(reopened.exitStatus, 0) << reopened.err;
    EXPECT_NE(readFile(dir / "fork.state"), readFile(dir / "straight.state"));
}

}  // namespace
