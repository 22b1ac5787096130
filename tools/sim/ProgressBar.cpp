#include "tools/sim/ProgressBar.h"

#include <algorithm>
#include <utility>

namespace {
constexpr double delaySeconds = 1.0;
constexpr double redrawSeconds = 0.1;
constexpr int barWidth = 30;
}  // namespace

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
