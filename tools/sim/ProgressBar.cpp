#include "ProgressBar.h"

#include <algorithm>
#include <utility>

namespace {
constexpr double delaySeconds = 1.0;
constexpr int barWidth = 30;
}  // namespace

ProgressBar::ProgressBar(std::FILE* out, bool isTerminal, std::function<double()> elapsedSeconds)
    : out_(out), enabled_(isTerminal), elapsedSeconds_(std::move(elapsedSeconds)) {}

void ProgressBar::show(double fraction, const std::string& note) {
    if (!enabled_ || elapsedSeconds_() < delaySeconds)
        return;
    fraction = std::clamp(fraction, 0.0, 1.0);
    const int filled = static_cast<int>(fraction * barWidth);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(barWidth, '.');
    // \r returns to the start of the line, ESC [K erases what an older, longer note left.
    std::fprintf(out_, "\r[%s] %3d%% %s\033[K", bar.c_str(), static_cast<int>(fraction * 100.0),
                 note.c_str());
    std::fflush(out_);
    drawn_ = true;
}

void ProgressBar::clear() {
    if (!drawn_)
        return;
    std::fprintf(out_, "\r\033[K");
    std::fflush(out_);
    drawn_ = false;
}
