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

// The runs as a batch counts them: those under way in detail, the others summed up.
BatchProgress progressOf(const std::vector<RunWork>& runs) {
    BatchProgress progress;
    for (const RunWork& run : runs)
        countRun(progress, run);
    return progress;
}

// Half the steps done, but the list has grown tenfold: most of the work is still to come.
TEST(EstimateProgress, CountsTheWorkOfAGrownListNotTheStepsAlone) {
    const ProgressEstimate estimate =
        estimateProgress(progressOf({running(1000, 500, 1000, 500 * 100)}), 10.0);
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
        estimateProgress(progressOf({finished, running(100, 50, 60, 2500), waiting}), 2.0);
    EXPECT_EQ(estimate.agents, 60) << "only the runs under way have agents to show";
    const double toCome = 50.0 * 60.0 + 100.0 * 50.0;
    EXPECT_NEAR(estimate.fraction, 7500.0 / (7500.0 + toCome), 1e-12);
    EXPECT_NEAR(estimate.secondsLeft, toCome / 3750.0, 1e-9);
}

TEST(EstimateProgress, HasNoTimeLeftToTellBeforeAnyWork) {
    const ProgressEstimate estimate = estimateProgress(progressOf({running(100, 0, 55, 0)}), 0.5);
    EXPECT_EQ(estimate.fraction, 0.0);
    EXPECT_LT(estimate.secondsLeft, 0.0);
    EXPECT_EQ(estimateProgress(progressOf({}), 1.0).fraction, 0.0);
}

// A run whose list grows: the work still to come grows faster than the work done, so the
// share of the work goes back, while the share of the runs, by simulated time, goes on.
TEST(EstimateProgress, ShareOfTheRunsNeverGoesBackAsTheListGrows) {
    const ProgressEstimate before =
        estimateProgress(progressOf({running(1000, 840, 100, 84000)}), 10.0);
    const ProgressEstimate after =
        estimateProgress(progressOf({running(1000, 850, 1000, 85000)}), 11.0);
    EXPECT_LT(after.fraction, before.fraction) << "the work's share, as it was shown";
    EXPECT_DOUBLE_EQ(before.runsFraction, 0.84);
    EXPECT_DOUBLE_EQ(after.runsFraction, 0.85);
}

// The runs done, and the run under way that is furthest behind in simulated time.
TEST(EstimateProgress, CountsTheRunsDoneAndFindsTheSlowestUnderWay) {
    RunWork finished = running(36000, 36000, 90, 1);
    finished.finished = true;
    RunWork slow = running(36000, 24720, 3000, 1);  // 412 s of 600 s at 1/60 s
    RunWork fast = running(36000, 30000, 21, 1);
    RunWork waiting = running(36000, 0, 55, 0);
    for (RunWork* run : {&finished, &slow, &fast, &waiting})
        run->dt = 1.0 / 60.0;
    slow.started = fast.started = true;
    const ProgressEstimate estimate =
        estimateProgress(progressOf({finished, slow, fast, waiting}), 5.0);
    EXPECT_EQ(estimate.runsFinished, 1);
    EXPECT_EQ(estimate.runs, 4);
    EXPECT_NEAR(estimate.runsFraction, (1.0 + 24720.0 / 36000 + 30000.0 / 36000) / 4, 1e-12);
    EXPECT_NEAR(estimate.slowestSeconds, 412.0, 1e-9);
    EXPECT_NEAR(estimate.slowestOfSeconds, 600.0, 1e-9);
    EXPECT_EQ(progressNote(estimate).rfind("1 of 4 runs done, slowest at 412 s of 600 s, ", 0), 0u)
        << progressNote(estimate);
}

struct NoteCase {
    std::string label;
    ProgressEstimate estimate;
    std::string note;
};

void PrintTo(const NoteCase& c, std::ostream* os) {
    *os << c.label;
}

ProgressEstimate estimated(long long finished, long long runs, double slowest, double of,
                           long long agents, double left) {
    ProgressEstimate estimate;
    estimate.runsFinished = finished;
    estimate.runs = runs;
    estimate.slowestSeconds = slowest;
    estimate.slowestOfSeconds = of;
    estimate.agents = agents;
    estimate.secondsLeft = left;
    return estimate;
}

class Notes : public ::testing::TestWithParam<NoteCase> {};

TEST_P(Notes, SayWhatAPersonCanCheck) {
    EXPECT_EQ(progressNote(GetParam().estimate), GetParam().note);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Notes,
    ::testing::Values(
        NoteCase{"OneRun", estimated(0, 1, 412.7, 600, 3021, 125),
                 "412 s of 600 s simulated, 3021 agents, about 2 min 05 s left"},
        NoteCase{"ShortRun", estimated(0, 1, 2.59, 5, 55, 1),
                 "2.5 s of 5.0 s simulated, 55 agents, about 1 s left"},
        NoteCase{"SeveralRuns", estimated(11, 100, 0.5, 600, 110, 3600),
                 "11 of 100 runs done, slowest at 0 s of 600 s, 110 agents, about 1 h 00 min left"},
        NoteCase{"NoneUnderWayYet", estimated(0, 12, -1, 0, 0, -1), "0 of 12 runs done, 0 agents"}),
    [](const ::testing::TestParamInfo<NoteCase>& info) { return info.param.label; });

// Off a terminal: a plain line every half minute, and none at all for shorter work.
TEST(ProgressLines, PrintALineEveryIntervalAndNoneBefore) {
    Output out;
    double elapsed = 29.9;
    ProgressLines lines(out.file.get(), [&elapsed] { return elapsed; });
    lines.show(0.1, "early");
    EXPECT_EQ(out.text(), "");
    elapsed = 31.0;
    lines.show(0.4, "first");
    elapsed = 60.0;
    lines.show(0.5, "too soon");
    elapsed = 61.0;
    lines.show(1.2, "second");
    EXPECT_EQ(out.text(), "dreadmoor-sim: 40% done: first\ndreadmoor-sim: 100% done: second\n");
}

}  // namespace
