#include "tools/sim/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr double delaySeconds = 1.0;
constexpr double redrawSeconds = 0.1;
constexpr int barWidth = 30;
}  // namespace

ProgressEstimate estimateProgress(const BatchProgress& progress, double elapsedSeconds) {
    ProgressEstimate estimate;
    double done = progress.finishedWork;
    double toCome = progress.waitingWork;
    double runsDone = static_cast<double>(progress.finished);
    estimate.runsFinished = progress.finished;
    for (const RunWork& run : progress.underWay) {
        done += static_cast<double>(run.agentSteps);
        if (run.steps > 0)
            runsDone += std::clamp(
                static_cast<double>(run.stepsDone) / static_cast<double>(run.steps), 0.0, 1.0);
        const double simulated = static_cast<double>(run.stepsDone) * run.dt;
        if (run.started && (estimate.slowestSeconds < 0.0 || simulated < estimate.slowestSeconds)) {
            estimate.slowestSeconds = simulated;
            estimate.slowestOfSeconds = static_cast<double>(run.steps) * run.dt;
        }
        if (run.stepsDone > 0)
            estimate.agents += run.agents;
        toCome += static_cast<double>(std::max(0LL, run.steps - run.stepsDone)) *
                  static_cast<double>(std::max(1LL, run.agents));
    }
    estimate.runs = progress.runs;
    if (progress.runs > 0)
        estimate.runsFraction = runsDone / static_cast<double>(progress.runs);
    if (done + toCome > 0.0)
        estimate.fraction = done / (done + toCome);
    if (done > 0.0 && elapsedSeconds > 0.0)
        estimate.secondsLeft = toCome / (done / elapsedSeconds);
    return estimate;
}

std::string simulatedText(double seconds, double ofSeconds) {
    char text[96];
    // Truncated, not rounded: a run shows its full time only once it is there.
    if (ofSeconds < 10.0) {
        std::snprintf(text, sizeof text, "%.1f s of %.1f s", std::floor(seconds * 10.0) / 10.0,
                      ofSeconds);
    } else {
        std::snprintf(text, sizeof text, "%.0f s of %.0f s", std::floor(seconds), ofSeconds);
    }
    return text;
}

std::string progressNote(const ProgressEstimate& estimate) {
    std::string note;
    if (estimate.runs > 1) {
        note = std::to_string(estimate.runsFinished) + " of " + std::to_string(estimate.runs) +
               " runs done, ";
    }
    if (estimate.slowestSeconds >= 0.0) {
        note += (estimate.runs > 1 ? "slowest at " : "") +
                simulatedText(estimate.slowestSeconds, estimate.slowestOfSeconds) +
                (estimate.runs > 1 ? ", " : " simulated, ");
    }
    note += std::to_string(estimate.agents) + " agents";
    if (estimate.secondsLeft >= 0.0)
        note += ", about " + durationText(estimate.secondsLeft) + " left";
    return note;
}

std::string durationText(double seconds) {
    const long long s = std::llround(std::max(0.0, seconds));
    char text[48];
    if (s < 60) {
        std::snprintf(text, sizeof text, "%lld s", s);
    } else if (s < 3600) {
        std::snprintf(text, sizeof text, "%lld min %02lld s", s / 60, s % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld h %02lld min", s / 3600, s / 60 % 60);
    }
    return text;
}

ProgressBar::ProgressBar(std::FILE* out, bool isTerminal, std::function<double()> elapsedSeconds)
    : out_(out), enabled_(isTerminal), elapsedSeconds_(std::move(elapsedSeconds)) {}

void ProgressBar::show(double fraction, const std::string& note) {
    const double elapsed = enabled_ ? elapsedSeconds_() : 0.0;
    if (!enabled_ || elapsed < delaySeconds || (drawn_ && elapsed - drawnAt_ < redrawSeconds))
        return;
    fraction = std::clamp(fraction, 0.0, 1.0);
    const int filled = static_cast<int>(fraction * barWidth);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(barWidth, '.');
    char percent[8];
    std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100.0));
    // \r returns to the start of the line, ESC [K erases what an older, longer note left.
    const std::string line = "\r[" + bar + "] " + percent + " " + note + "\033[K";
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
    drawnAt_ = elapsed;
    drawn_ = true;
}

void ProgressBar::clear() {
    if (!drawn_)
        return;
    std::fprintf(out_, "\r\033[K");
    std::fflush(out_);
    drawn_ = false;
}

ProgressLines::ProgressLines(std::FILE* out, std::function<double()> elapsedSeconds,
                             double everySeconds)
    : out_(out),
      elapsedSeconds_(std::move(elapsedSeconds)),
      everySeconds_(everySeconds),
      nextAt_(everySeconds) {}

void ProgressLines::show(double fraction, const std::string& note) {
    const double elapsed = elapsedSeconds_();
    if (elapsed < nextAt_)
        return;
    // Due again a whole interval from now, however late this one came.
    nextAt_ = elapsed + everySeconds_;
    std::fprintf(out_, "dreadmoor-sim: %d%% done: %s\n",
                 static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100.0), note.c_str());
    std::fflush(out_);
}
