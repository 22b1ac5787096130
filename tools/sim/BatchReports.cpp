#include "tools/sim/BatchReports.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "experiment/BatchRunner.h"
#include "platform/StopSignals.h"
#include "tools/sim/ProgressBar.h"
#include "tools/sim/RunOutputs.h"

namespace {

void say(const std::string& line) {
    std::fprintf(stderr, "dreadmoor-sim: %s\n", line.c_str());
}

// Prints a finished run's messages and summary. A summary that cannot be written fails the
// batch, once; a reader gone from a pipe ends it quietly.
class Reporter {
public:
    explicit Reporter(std::FILE* summaryOut) : summaryOut_(summaryOut) {}

    void report(const RunReport& report) {
        for (const std::string& message : report.messages)
            say(message);
        if (report.failed)
            status_ = 1;
        if (!report.summary.empty() && summariesWork_)
            writeSummary(report.summary);
    }

    int status() const { return status_; }

private:
    void writeSummary(const std::string& line) {
        if (std::fprintf(summaryOut_, "%s\n", line.c_str()) >= 0 && std::fflush(summaryOut_) == 0)
            return;
        summariesWork_ = false;
        if (errno == EPIPE) {
            requestQuietStop();
            return;
        }
        say(std::string("cannot write the summary to ") +
            (summaryOut_ == stdout ? "standard output" : "standard error") + ": " +
            std::strerror(errno));
        status_ = 1;
    }

    std::FILE* summaryOut_;
    bool summariesWork_ = true;
    int status_ = 0;
};

std::string progressNote(const ProgressEstimate& estimate, std::size_t finishedRuns,
                         std::size_t runs) {
    std::string note = std::to_string(estimate.agents) + " agents";
    if (runs > 1)
        note = std::to_string(finishedRuns) + " of " + std::to_string(runs) + " runs done, " + note;
    if (estimate.secondsLeft >= 0.0)
        note += ", about " + durationText(estimate.secondsLeft) + " left";
    return note;
}

}  // namespace

int runReportedBatch(const Options& options, std::FILE* summaryOut, const ResumePoint& resume) {
    BatchConfig config;
    config.experiment = options.experiment;
    config.outDir = options.outDir;
    config.plotScale = options.plotScale;
    config.resume = resume;

    const auto start = std::chrono::steady_clock::now();
    ProgressBar bar(stderr, ::isatty(STDERR_FILENO) != 0, [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    Reporter reporter(summaryOut);
    BatchEvents events;
    events.reported = [&](long long, const RunReport& report) {
        bar.clear();
        reporter.report(report);
    };
    events.message = [&](const std::string& line) {
        bar.clear();
        say(line);
    };
    if (bar.wanted()) {
        events.progress = [&](const std::vector<RunWork>& runs, double elapsedSeconds) {
            const ProgressEstimate estimate = estimateProgress(runs, elapsedSeconds);
            const auto finished = static_cast<std::size_t>(std::count_if(
                runs.begin(), runs.end(), [](const RunWork& run) { return run.finished; }));
            bar.show(estimate.fraction, progressNote(estimate, finished, runs.size()));
        };
    }
    const int status = runBatch(
        config,
        [&](const RunConfig& setting, const RunControl& control, const RowSink& seriesRows) {
            return runWithOutputs(options, setting, control, seriesRows);
        },
        stopFlagToRaise(), events);
    bar.clear();
    return std::max(reporter.status(), status);
}
