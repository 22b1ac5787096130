#include <gtest/gtest.h>

#include "tools/sim/CommandLine.h"

namespace {

using Action = ParsedCommandLine::Action;

TEST(CommandLine, DefaultsAreTheWindowProgramsAndTheClock) {
    const ParsedCommandLine parsed = parseCommandLine({});
    ASSERT_EQ(parsed.action, Action::run) << parsed.text;
    const Options& o = parsed.options;
    EXPECT_TRUE(o.seedFromClock);
    EXPECT_EQ(o.run.population.humans, 35);
    EXPECT_EQ(o.run.population.zombies, 20);
    EXPECT_EQ(o.run.width, 1024);
    EXPECT_EQ(o.run.height, 768);
    EXPECT_EQ(static_cast<float>(o.run.dt), 1.0f / 60.0f);
    EXPECT_EQ(o.run.seconds, 600.0);
    EXPECT_EQ(o.run.every, 1.0);
    EXPECT_EQ(o.run.maxAgents, 200000u);
    EXPECT_EQ(o.runs, 1);
    EXPECT_EQ(o.csvPattern, "");
    EXPECT_EQ(o.plotPattern, "");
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
    EXPECT_EQ(o.run.seed, 7u);
    EXPECT_EQ(o.run.seconds, 30.5);
    EXPECT_EQ(o.run.dt, 0.02);
    EXPECT_EQ(o.run.every, 0.5);
    EXPECT_EQ(o.csvPattern, "out-{seed}.csv");
    EXPECT_EQ(o.plotPattern, "out-{seed}.svg");
    EXPECT_EQ(o.run.population.humans, 100);
    EXPECT_EQ(o.run.population.zombies, 3);
    EXPECT_EQ(o.run.width, 640);
    EXPECT_EQ(o.run.height, 480);
    EXPECT_EQ(o.runs, 4);
    EXPECT_EQ(o.run.maxAgents, 5000u);
}

TEST(CommandLine, HelpIsAskedFor) {
    const ParsedCommandLine parsed = parseCommandLine({"--help"});
    EXPECT_EQ(parsed.action, Action::help);
    EXPECT_NE(parsed.text.find("--max-agents"), std::string::npos);
}

// The value checks, one line each; the program's exit status is tested on the executable.
class RejectedArguments : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(RejectedArguments, GiveOneLineThatNamesTheOption) {
    const ParsedCommandLine parsed = parseCommandLine(GetParam());
    EXPECT_EQ(parsed.action, Action::error);
    EXPECT_FALSE(parsed.text.empty());
    EXPECT_EQ(parsed.text.find('\n'), std::string::npos) << parsed.text;
    EXPECT_NE(parsed.text.find("--"), std::string::npos) << parsed.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedArguments,
    ::testing::Values(std::vector<std::string>{"--dt", "1e-60"},  // zero in single precision
                      std::vector<std::string>{"--dt", "1e39"},   // infinite in single precision
                      std::vector<std::string>{"--seconds", "1e300"},  // too many steps
                      std::vector<std::string>{"--seed", "4294967295", "--runs", "2"},
                      std::vector<std::string>{"--runs", "2", "--plot", "run.png"},
                      std::vector<std::string>{"--plot", "run.svg", "--csv", "run.svg"},
                      std::vector<std::string>{"--humans", "150000", "--zombies", "60000"}));

}  // namespace
