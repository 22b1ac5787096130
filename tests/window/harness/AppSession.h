#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/window/harness/ChildProcess.h"
#include "tests/window/harness/Image.h"
#include "tests/window/harness/Scene.h"
#include "tests/window/harness/ScratchDirectory.h"
#include "tests/window/harness/VirtualDisplay.h"
#include "tests/window/harness/XConnection.h"

using namespace std::chrono_literals;

// One GLUT program running in a private Xvfb, watched and driven the way a person would:
// through its window's pixels and real mouse and key events. Coordinates are window pixels
// (origin at the window's top-left corner). Everything started here is stopped when the
// session ends, however the test ends.
class AppSession {
public:
    // Starts the server and the program (with Mesa's software renderer, and any extra
    // "NAME=value" environment) and waits until a window with this title is on the screen and
    // shows something other than black.
    AppSession(const std::string& program, const std::string& windowTitle,
               const std::vector<std::string>& arguments = {},
               const std::vector<std::string>& environment = {});
    ~AppSession();
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;

    Image capture();
    Scene look() { return Scene(capture()); }
    const Image& lastCapture() const { return last_; }
    // Captures until the picture satisfies the condition; false if it never does in time.
    bool waitForPicture(const std::function<bool(const Image&)>& condition,
                        std::chrono::milliseconds timeout);

    std::string title();
    WindowGeometry geometry();
    void resize(int width, int height);

    void moveMouse(Point p);
    void press(Button button, Point p);
    void release(Button button, Point p);
    void click(Button button, Point p);
    // Press at `from`, move to `to` in a few steps, release there.
    void drag(Button button, Point from, Point to, int steps = 8);
    void tapKey(unsigned long keysym);  // an X keysym such as XK_Escape
    void keyDown(unsigned long keysym);
    void keyUp(unsigned long keysym);

    bool running() { return program_->running(); }
    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout) {
        return program_->waitForExit(timeout);
    }
    std::string programOutput() const { return program_->output(); }
    pid_t programId() const { return program_->pid(); }
    std::string serverLog() const { return display_->log(); }

private:
    Point onScreen(Point window) const { return {window.x + origin_.x, window.y + origin_.y}; }

    ScratchDirectory scratch_;
    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<ChildProcess> program_;
    std::unique_ptr<XConnection> x_;
    Window window_ = 0;
    Point origin_;
    Image last_;
};
