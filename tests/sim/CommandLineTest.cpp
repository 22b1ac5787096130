#include <gtest/gtest.h>

#include "tools/sim/CommandLine.h"
#include "tools/sim/FolderResume.h"

namespace {

using Action = ParsedCommandLine::Action;

// The name an output was asked for with; empty when it was not, or is standard output.
std::string patternOf(const Options& options, const std::string& name) {
    for (const OutputRequest& output : options.outputs) {
        if (output.entry->name == name)
            return output.pattern;
    }
    return "";
}

TEST(CommandLine, DefaultsAreTheWindowProgramsAndTheClock) {
    const ParsedCommandLine parsed = parseCommandLine({});
    ASSERT_EQ(parsed.action, Action::run) << parsed.text;
    const Options& o = parsed.options;
    EXPECT_TRUE(o.seedFromClock);
    EXPECT_EQ(o.experiment.base.population.humans, 35);
    EXPECT_EQ(o.experiment.base.population.zombies, 20);
    EXPECT_EQ(o.experiment.base.width, 1024);
    EXPECT_EQ(o.experiment.base.height, 768);
    EXPECT_EQ(static_cast<float>(o.experiment.base.dt), 1.0f / 60.0f);
    EXPECT_EQ(o.experiment.base.seconds, 600.0);
    EXPECT_EQ(o.experiment.base.every, 1.0);
    EXPECT_EQ(o.experiment.base.maxAgents, 200000u);
    EXPECT_EQ(o.experiment.runs, 1);
    EXPECT_EQ(patternOf(o, "csv"), "");
    EXPECT_EQ(patternOf(o, "plot"), "");
}

TEST(CommandLine, TakesEveryOption) {
    const ParsedCommandLine parsed = parseCommandLine({"--seed",       "7",
                                                       "--seconds",    "30.5",
                                                       "--dt",         "0.02",
                                                       "--every",      "0.5",
                                                       "--csv",        "out-{seed}.csv",
                                                       "--plot",       "out-{seed}.svg",
                                                       "--humans",     "100",
                                                       "--zombies",    "3",
                                                       "--width",      "640",
                                                       "--height",     "480",
                                                       "--runs",       "4",
                                                       "--max-agents", "5000"});
    ASSERT_EQ(parsed.action, Action::run) << parsed.text;
    const Options& o = parsed.options;
    EXPECT_FALSE(o.seedFromClock);
    EXPECT_EQ(o.experiment.base.seed, 7u);
    EXPECT_EQ(o.experiment.base.seconds, 30.5);
    EXPECT_EQ(o.experiment.base.dt, 0.02);
    EXPECT_EQ(o.experiment.base.every, 0.5);
    EXPECT_EQ(patternOf(o, "csv"), "out-{seed}.csv");
    EXPECT_EQ(patternOf(o, "plot"), "out-{seed}.svg");
    EXPECT_EQ(o.experiment.base.population.humans, 100);
    EXPECT_EQ(o.experiment.base.population.zombies, 3);
    EXPECT_EQ(o.experiment.base.width, 640);
    EXPECT_EQ(o.experiment.base.height, 480);
    EXPECT_EQ(o.experiment.runs, 4);
    EXPECT_EQ(o.experiment.base.maxAgents, 5000u);
}

TEST(CommandLine, HelpIsAskedFor) {
    const ParsedCommandLine parsed = parseCommandLine({"--help"});
    EXPECT_EQ(parsed.action, Action::help);
    EXPECT_NE(parsed.text.find("--max-agents"), std::string::npos);
}

TEST(CommandLine, ReadsFractionsExponentsAndLeadingZeros) {
    const ParsedCommandLine parsed = parseCommandLine(
        {"--dt", "1/60", "--seconds", "1E+3", "--every", ".5e0", "--seed", "007", "--humans", "0"});
    ASSERT_EQ(parsed.action, Action::run) << parsed.text;
    EXPECT_EQ(parsed.options.experiment.base.dt, 1.0 / 60.0)
        << "a fraction is exact to the last bit";
    EXPECT_EQ(parsed.options.experiment.base.seconds, 1000.0);
    EXPECT_EQ(parsed.options.experiment.base.every, 0.5);
    EXPECT_EQ(parsed.options.experiment.base.seed, 7u) << "decimal, not octal";
    EXPECT_EQ(parsed.options.experiment.base.population.humans, 0);
}

TEST(CommandLine, PlotScaleIsAutomaticUnlessForced) {
    EXPECT_EQ(parseCommandLine({}).options.plotScale, PlotScale::automatic);
    EXPECT_EQ(parseCommandLine({"--plot-scale", "log"}).options.plotScale, PlotScale::log);
    EXPECT_EQ(parseCommandLine({"--plot-scale", "linear"}).options.plotScale, PlotScale::linear);
}

// The options given first, in their order on the line, the last varying fastest; the others
// follow with their one value, and the run holds the first setting.
TEST(CommandLine, GridOptionsKeepTheirOrderAndTheFirstSettingIsTheRun) {
    const ParsedCommandLine parsed = parseCommandLine(
        {"--zombies", "5,10", "--seed", "3", "--dt", "0.05:0.1:0.05", "--runs", "2"});
    ASSERT_EQ(parsed.action, Action::run) << parsed.text;
    const Options& o = parsed.options;
    ASSERT_EQ(o.experiment.grid().size(), 5u);
    EXPECT_EQ(o.experiment.grid()[0].parameter, standardGridParameters().find("zombies"));
    EXPECT_EQ(o.experiment.grid()[1].parameter, standardGridParameters().find("dt"));
    EXPECT_EQ(o.experiment.grid()[1].values.size(), 2u);
    EXPECT_EQ(o.experiment.grid()[2].parameter, standardGridParameters().find("humans"));
    EXPECT_EQ(o.experiment.grid()[2].values.front().text, "35");
    EXPECT_EQ(o.experiment.base.population.zombies, 5);
    EXPECT_EQ(o.experiment.base.dt, 0.05);
    EXPECT_EQ(o.experiment.base.seed, 3u);
    EXPECT_EQ(o.experiment.grid()[4].values.front().text, "768");
    EXPECT_EQ(parseCommandLine({}).options.experiment.grid()[0].values.front().text, "1/60");
}

struct Rejected {
    std::vector<std::string> args;
    std::string says;  // part of the line
};

void PrintTo(const Rejected& c, std::ostream* os) {
    for (const std::string& arg : c.args)
        *os << "[" << arg << "] ";
}

// The value checks, one line each; the program's exit status is tested on the executable.
class RejectedArguments : public ::testing::TestWithParam<Rejected> {};

TEST_P(RejectedArguments, GiveOneLineThatNamesTheOption) {
    const ParsedCommandLine parsed = parseCommandLine(GetParam().args);
    EXPECT_EQ(parsed.action, Action::error);
    EXPECT_EQ(parsed.text.find('\n'), std::string::npos) << parsed.text;
    EXPECT_NE(parsed.text.find(GetParam().says), std::string::npos) << parsed.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedArguments,
    ::testing::Values(
        // Counts and seeds: plain digits only.
        Rejected{{"--seed", ""}, "--seed must be a whole number"},
        Rejected{{"--seed", " 5"}, "not ' 5'"}, Rejected{{"--seed", "+5"}, "not '+5'"},
        Rejected{{"--seed", "0x10"}, "not '0x10'"}, Rejected{{"--seed", "5 "}, "not '5 '"},
        Rejected{{"--humans", "99999999999999999999"}, "--humans must be"},
        Rejected{{"--runs", "100001"}, "from 1 to 100000"},
        // Times: decimals with an exponent, or fractions of such.
        Rejected{{"--seconds", "0x1p4"}, "--seconds must be a number of seconds"},
        Rejected{{"--seconds", ""}, "not ''"}, Rejected{{"--every", "+1"}, "not '+1'"},
        Rejected{{"--dt", "1/0"}, "not '1/0'"}, Rejected{{"--dt", "1//60"}, "not '1//60'"},
        Rejected{{"--dt", "1/60/2"}, "not '1/60/2'"}, Rejected{{"--dt", "."}, "not '.'"},
        Rejected{{"--dt", "1e"}, "not '1e'"}, Rejected{{"--dt", "e5"}, "not 'e5'"},
        Rejected{{"--dt", "1.5.2"}, "not '1.5.2'"}, Rejected{{"--dt", "1_000"}, "not '1_000'"},
        Rejected{{"--dt", "1e400"}, "not '1e400'"},
        Rejected{{"--dt", "1e-308"}, "too small for the simulation's single-precision step"},
        Rejected{{"--dt", "1e-60"}, "too small"}, Rejected{{"--dt", "1e39"}, "too large"},
        Rejected{{"--seconds", "1e300"}, "too many steps"},
        // Names and words.
        Rejected{{"--csv", ""}, "--csv needs a file name"},
        Rejected{{"--plot", ""}, "--plot needs a file name"},
        Rejected{{"--plot-scale", "Log"}, "--plot-scale must be one of auto, linear, log"},
        // What CLI11 itself finds, in the same voice.
        Rejected{{"--speed", "3"}, "unknown option --speed"},
        Rejected{{"extra"}, "unexpected argument 'extra'"},
        Rejected{{"--dt"}, "--dt needs a value"},
        Rejected{{"--seed", "1", "--seed", "2"}, "--seed is given more than once"},
        // Across options.
        Rejected{{"--seed", "4294967295", "--runs", "2"}, "passes seed 4294967295"},
        Rejected{{"--runs", "2", "--plot", "run.png"}, "--plot needs {seed}"},
        Rejected{{"--humans", "150000", "--zombies", "60000"}, "less than the starting"},
        // Grids.
        Rejected{{"--humans", "10:20:0"}, "--humans range '10:20:0' has a zero step"},
        Rejected{{"--width", "200:100:10"}, "runs backwards"},
        Rejected{{"--zombies", "5,6,5"}, "--zombies names the value 5 twice"},
        Rejected{{"--height", "1,,2"}, "empty item"}, Rejected{{"--dt", "0.1,1/0"}, "not '1/0'"},
        Rejected{{"--humans", "0,1", "--zombies", "0:2:1", "--runs", "4", "--max-runs", "23"},
                 "more than --max-runs 23"},
        Rejected{{"--humans", "1:1000000000000:1"}, "more runs than --max-runs 100000"},
        Rejected{{"--max-runs", "0"}, "--max-runs must be a whole number"},
        Rejected{{"--humans", "10,150000", "--zombies", "60000"},
                 "less than the starting population of 210000 (humans 150000"},
        Rejected{{"--dt", "0.1,0.2", "--csv", "r-{seed}.csv"}, "--csv names a file per seed"},
        Rejected{{"--humans", "1,2", "--plot", "r-{seed}.png"}, "--plot names a file per seed"},
        Rejected{{"--humans", "1,2", "--resume", "r.state"}, "--humans comes from the state"},
        // Shards.
        Rejected{{"--shard", "0/2"}, "--shard needs --out"},
        Rejected{{"--out", "d", "--shard", "2/2"},
                 "--shard's K must be a whole number from 0 to N-1 = 1"},
        Rejected{{"--out", "d", "--shard", "0/0"}, "--shard's N must be a whole number from 1"},
        Rejected{{"--out", "d", "--shard", "1"}, "--shard must be K/N"},
        Rejected{{"--out", "d", "--shard", "/2"}, "--shard must be K/N"},
        Rejected{{"--out", "d", "--shard", "-1/2"}, "not '-1'"},
        Rejected{{"--out", "d", "--shard", "1/2/3"}, "not '2/3'"}));

// A shard of N takes every Nth run; together the shards take each run once.
TEST(CommandLine, ShardsTakeEachRunOnce) {
    const ParsedCommandLine parsed = parseCommandLine({"--out", "d", "--shard", "02/3"});
    ASSERT_EQ(parsed.action, Action::run) << parsed.text;
    EXPECT_EQ(parsed.options.experiment.shard.index, 2);
    EXPECT_EQ(parsed.options.experiment.shard.count, 3);
    for (long long runs : {0, 1, 2, 3, 7, 100}) {
        for (long long count : {1, 2, 3, 7}) {
            long long taken = 0;
            for (long long index = 0; index < count; ++index) {
                const Shard shard{index, count};
                long long held = 0;
                for (long long run = 0; run < runs; ++run)
                    held += shard.holds(run) ? 1 : 0;
                EXPECT_EQ(shard.runsOf(runs), held) << index << "/" << count << " of " << runs;
                taken += held;
            }
            EXPECT_EQ(taken, runs);
        }
    }
}

// The command a stopped experiment names is pasted back into a shell: what the shell would
// change (spaces, quotes, braces, an empty argument) is quoted, the rest left as typed.
TEST(CommandLine, ShellCommandQuotesOnlyWhatTheShellWouldChange) {
    EXPECT_EQ(
        shellCommand({"build/dreadmoor-sim", "--dt", "1/60,0.05", "--out", "dt-study", "--resume"}),
        "build/dreadmoor-sim --dt 1/60,0.05 --out dt-study --resume");
    EXPECT_EQ(shellCommand({"sim", "--out", "my study", "--csv", "r-{seed}.csv", "--out", "it's",
                            "--plot", "", "--csv", "$HOME;x"}),
              "sim --out 'my study' --csv 'r-{seed}.csv' --out 'it'\\''s' --plot '' --csv "
              "'$HOME;x'");
}

}  // namespace
