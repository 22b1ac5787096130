#include "tests/window/StatusBar.h"

#include <cstdio>

#include "tests/window/harness/AppSession.h"

namespace {

// Grey (0.8, 0.8, 0.8) lights every channel; an agent lights at most two, the overlay's text
// red by half. A square under the text only adds to it.
bool isStatusText(const Rgb& p) {
    return p.r >= 180 && p.g >= 180 && p.b >= 180;
}

std::map<std::string, TextShape> learn(const std::vector<std::string>& texts) {
    AppSession reference(FONT_REFERENCE_PROGRAM, "Dreadmoor font reference", texts);
    return shapesFromReference(reference.capture(), texts);
}

}  // namespace

StatusBar::StatusBar(const std::vector<std::string>& texts)
    : texts_(texts), shapes_(learn(texts)) {}

bool StatusBar::shows(const Image& image, const std::string& text) const {
    const OverlayReader reader(shapes_, isStatusText, image.height() - 8, 12);
    const double fit = reader.mismatch(image, text, 0);
    if (reader.textPixels(image, 0) == 0 || fit >= 0.2)
        return false;
    for (const std::string& other : texts_) {
        if (other != text && reader.mismatch(image, other, 0) <= fit)
            return false;
    }
    return true;
}

std::string pausedStatus(long long step, double dt) {
    char text[128];
    std::snprintf(text, sizeof text, "real time, paused  %.2f s  step %lld",
                  static_cast<double>(step) * dt, step);
    return text;
}
