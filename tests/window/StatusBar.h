#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/window/harness/Image.h"
#include "tests/window/harness/OverlayText.h"

// Reads the start of the viewer's status bar: light grey text at x 10 on the baseline 8 pixels
// above the window's bottom edge (in a window tall enough for the overlay above it), compared
// with the same texts drawn by the same font in the reference program.
class StatusBar {
public:
    // Learns the shapes of these texts (each a start of a status line the test expects).
    explicit StatusBar(const std::vector<std::string>& texts);

    // Whether the bar starts with `text`, one of those learnt: it fits well, and better than
    // every other text learnt (so a one-digit difference tells).
    bool shows(const Image& image, const std::string& text) const;

private:
    std::vector<std::string> texts_;
    std::map<std::string, TextShape> shapes_;
};

// The start of the status line of a paused run at the speed it starts with, real time.
std::string pausedStatus(long long step, double dt);
