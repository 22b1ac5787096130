#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "tools/sim/ProgressBar.h"

namespace {

struct Output {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{std::tmpfile(), &std::fclose};
    std::string text() {
        std::fflush(file.get());
        std::rewind(file.get());
        std::string out;
        char buffer[256];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
            out.append(buffer, n);
        return out;
    }
};

TEST(ProgressBar, DrawsNothingOffATerminal) {
    Output out;
    ProgressBar bar(out.file.get(), false, [] { return 100.0; });
    bar.show(0.5, "note");
    bar.clear();
    EXPECT_EQ(out.text(), "");
}

TEST(ProgressBar, DrawsNothingDuringTheFirstSecond) {
    Output out;
    double elapsed = 0.5;
    ProgressBar bar(out.file.get(), true, [&elapsed] { return elapsed; });
    bar.show(0.5, "note");
    bar.clear();
    EXPECT_EQ(out.text(), "");
    elapsed = 1.5;
    bar.show(0.25, "a quarter");
    EXPECT_EQ(out.text(),
              "\r[" + std::string(7, '#') + std::string(23, '.') + "]  25% a quarter\033[K");
}

TEST(ProgressBar, ClearWipesTheLineItDrew) {
    Output out;
    ProgressBar bar(out.file.get(), true, [] { return 2.0; });
    bar.show(1.0, "");
    bar.clear();
    bar.clear();
    EXPECT_EQ(out.text(), "\r[" + std::string(30, '#') + "] 100% \033[K\r\033[K");
}

TEST(ProgressBar, RedrawsAtMostTenTimesASecond) {
    Output out;
    double elapsed = 2.0;
    ProgressBar bar(out.file.get(), true, [&elapsed] { return elapsed; });
    bar.show(0.1, "a");
    elapsed = 2.05;
    bar.show(0.2, "b");
    elapsed = 2.1;
    bar.show(0.3, "c");
    const std::string text = out.text();
    EXPECT_NE(text.find("a\033[K"), std::string::npos);
    EXPECT_EQ(text.find("b\033[K"), std::string::npos);
    EXPECT_NE(text.find("c\033[K"), std::string::npos);
}

struct DurationCase {
    double seconds;
    std::string text;
};

class Durations : public ::testing::TestWithParam<DurationCase> {};

TEST_P(Durations, ReadAtAGlance) {
    EXPECT_EQ(durationText(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Durations,
    ::testing::Values(DurationCase{-3.0, "0 s"}, DurationCase{0.4, "0 s"},
                      DurationCase{59.4, "59 s"}, DurationCase{59.6, "1 min 00 s"},
                      DurationCase{185.0, "3 min 05 s"}, DurationCase{3599.0, "59 min 59 s"},
                      DurationCase{7800.0, "2 h 10 min"}, DurationCase{360000.0, "100 h 00 min"}));

RunWork running(long long steps, long long done, long long agents, long long agentSteps) {
    RunWork run;
    run.steps = steps;
    run.stepsDone = done;
    run.agents = agents;
    run.agentSteps = agentSteps;
    return run;
}

// Half the steps done, but the list has grown tenfold: most of the work is still to come.
TEST(EstimateProgress, CountsTheWorkOfAGrownListNotTheStepsAlone) {
    const ProgressEstimate estimate = estimateProgress({running(1000, 500, 1000, 500 * 100)}, 10.0);
    EXPECT_EQ(estimate.agents, 1000);
    EXPECT_NEAR(estimate.fraction, 50000.0 / (50000.0 + 500000.0), 1e-12);
    // 5000 agent-steps a second so far, 500000 to come.
    EXPECT_NEAR(estimate.secondsLeft, 100.0, 1e-9);
}

TEST(EstimateProgress, AddsUpTheRunsOfABatch) {
    RunWork finished = running(100, 100, 50, 5000);
    finished.finished = true;
    const RunWork waiting = running(100, 0, 50, 0);
    const ProgressEstimate estimate =
        estimateProgress({finished, running(100, 50, 60, 2500), waiting}, 2.0);
    EXPECT_EQ(estimate.agents, 60) << "only the runs under way have agents to show";
    const double toCome = 50.0 * 60.0 + 100.0 * 50.0;
    EXPECT_NEAR(estimate.fraction, 7500.0 / (7500.0 + toCome), 1e-12);
    EXPECT_NEAR(estimate.secondsLeft, toCome / 3750.0, 1e-9);
}

TEST(EstimateProgress, HasNoTimeLeftToTellBeforeAnyWork) {
    const ProgressEstimate estimate = estimateProgress({running(100, 0, 55, 0)}, 0.5);
    EXPECT_EQ(estimate.fraction, 0.0);
    EXPECT_LT(estimate.secondsLeft, 0.0);
    EXPECT_EQ(estimateProgress({}, 1.0).fraction, 0.0);
}

}  // namespace
