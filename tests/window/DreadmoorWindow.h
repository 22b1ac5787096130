#pragma once

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/window/harness/AppSession.h"
#include "tests/window/harness/OverlayText.h"
#include "tests/window/harness/PngFile.h"
#include "tests/window/harness/Scene.h"
#include "tests/window/harness/Squares.h"

using Lines = std::vector<std::string>;

inline const std::string dreadmoorTitle = "KLV905 Final Project - Dreadmoor";

// Reads dreadmoor's status overlay: text of colour (0.5, 1, 1) at x 10 on the baselines 20, 32,
// 44 and 56, compared with the labels drawn by the same GLUT font in the reference program.
const OverlayReader& overlayReader();

// "NAME=value" settings every program under test needs: in the sanitizer build, the preloads
// that keep leaks inside Mesa nameable for their suppressions.
std::vector<std::string> programEnvironment();

// Ends a test's session: keeps the last capture of a failed test, quits with Escape, and
// expects a clean exit and no sanitizer report in what the program said.
void endSession(std::unique_ptr<AppSession>& app);

// An agent carried with the right button, as seen right after the release.
struct Drag {
    Point from;        // where it was picked up
    Square landed;     // its square in the first capture after the release
    double allowance;  // how far it may have walked by then, in pixels
    Image capture;     // that capture
};

// Each test gets a dreadmoor of its own, freshly started (so in its first seconds nobody has
// died yet), and ends it with Escape, which must give a clean exit: under the sanitizers that
// also proves there was no leak or undefined behaviour on the way.
class DreadmoorWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    AppSession& app() { return *app_; }
    Lines readOverlay() { return overlayReader().read(app().capture()); }

    // Where to click an agent seen in a capture taken at `seen`, so as to meet it now.
    static Point aimAt(const Image& image, const Square& agent,
                       std::chrono::steady_clock::time_point seen);

    // Finds a lone agent of that colour in a fresh capture and clicks it at once with the left
    // button; returns the overlay it brought up (retrying with another agent on a miss).
    Lines selectAgent(AgentColour colour);

    // Drags a lone agent of that colour to `to` with the right button (retrying with another
    // agent on a miss) and looks for it at `to` in the next frames.
    std::optional<Drag> dragAgentTo(AgentColour colour, Point to);

    std::unique_ptr<AppSession> app_;
};
