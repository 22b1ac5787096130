#include "tools/sim/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr double delaySeconds = 1.0;
constexpr double redrawSeconds = 0.1;
constexpr int barWidth = 30;
}  // namespace

ProgressEstimate estimateProgress(const std::vector<RunWork>& runs, double elapsedSeconds) {
    ProgressEstimate estimate;
    double done = 0.0;
    double toCome = 0.0;
    for (const RunWork& run : runs) {
        done += static_cast<double>(run.agentSteps);
        if (run.finished)
            continue;
        if (run.stepsDone > 0)
            estimate.agents += run.agents;
        toCome += static_cast<double>(std::max(0LL, run.steps - run.stepsDone)) *
                  static_cast<double>(std::max(1LL, run.agents));
    }
    if (done + toCome > 0.0)
        estimate.fraction = done / (done + toCome);
    if (done > 0.0 && elapsedSeconds > 0.0)
        estimate.secondsLeft = toCome / (done / elapsedSeconds);
    return estimate;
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
