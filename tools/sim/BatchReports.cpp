#include "tools/sim/BatchReports.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "experiment/BatchRunner.h"
#include "platform/MessageText.h"
#include "platform/StopSignals.h"
#include "report/FolderReport.h"
#include "tools/sim/ProgressBar.h"
#include "tools/sim/RunOutputs.h"

namespace {

void say(const std::string& line) {
    std::fprintf(stderr, "dreadmoor-sim: %s\n", printable(line).c_str());
}

// Prints a finished run's messages and summary. A summary that cannot be written fails the
// batch, once; a reader gone from a pipe ends it quietly.
class Reporter {
public:
    // Without summaryOut, summaries are left out (--quiet).
    explicit Reporter(std::FILE* summaryOut) : summaryOut_(summaryOut) {}

    void report(const RunReport& report) {
        for (const std::string& message : report.messages)
            say(message);
        if (report.failed)
            status_ = 1;
        if (!report.summary.empty() && summaryOut_ != nullptr && summariesWork_)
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

}  // namespace

int runReportedBatch(const Options& options, std::FILE* summaryOut, const ResumePoint& resume) {
    BatchConfig config;
    config.experiment = options.experiment;
    config.outDir = options.outDir;
    config.report = folderReport(options.plotScale);
    config.resume = resume;

    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    ProgressBar bar(stderr, terminal && !options.quiet, elapsed);
    ProgressLines lines(stderr, elapsed);
    const bool linesWanted = !terminal && !options.quiet;
    Reporter reporter(options.quiet ? nullptr : summaryOut);
    BatchEvents events;
    events.reported = [&](long long, const RunReport& report) {
        bar.clear();
        reporter.report(report);
    };
    events.message = [&](const std::string& line) {
        bar.clear();
        say(line);
    };
    if (bar.wanted() || linesWanted) {
        events.progress = [&](const BatchProgress& progress, double elapsedSeconds) {
            const ProgressEstimate estimate = estimateProgress(progress, elapsedSeconds);
            if (bar.wanted())
                bar.show(estimate.runsFraction, progressNote(estimate));
            else
                lines.show(estimate.runsFraction, progressNote(estimate));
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
