#include "tests/window/harness/AppSession.h"

#include <stdexcept>
#include <thread>

namespace {

bool anythingDrawn(const Image& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.at(x, y) != Rgb{})
                return true;
    return false;
}

}  // namespace

AppSession::AppSession(const std::string& program, const std::string& windowTitle,
                       const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment) {
    display_ = std::make_unique<VirtualDisplay>(scratch_.path());
    ChildProcess::Options options;
    options.argv = {program};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.environment = {"DISPLAY=" + display_->name(), "LIBGL_ALWAYS_SOFTWARE=1"};
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    options.outputFile = scratch_.path() + "/program.log";
    program_ = std::make_unique<ChildProcess>(options);
    x_ = std::make_unique<XConnection>(display_->name());

    window_ = x_->waitForWindow(windowTitle, 20s);
    if (window_ == 0) {
        throw std::runtime_error("no window titled \"" + windowTitle +
                                 "\" appeared; program said:\n" + program_->output());
    }
    const WindowGeometry g = x_->geometry(window_);
    origin_ = {g.x, g.y};
    // No window manager hands out the focus, so keys go where the harness says.
    x_->focus(window_);
    if (!waitForPicture(anythingDrawn, 20s))
        throw std::runtime_error("the window stayed black");
}

// Members go in reverse order: the connection, the program, the server, the directory.
AppSession::~AppSession() = default;

Image AppSession::capture() {
    last_ = x_->capture(window_);
    return last_;
}

bool AppSession::waitForPicture(const std::function<bool(const Image&)>& condition,
                                std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        if (condition(capture()))
            return true;
        std::this_thread::sleep_for(10ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

std::string AppSession::title() {
    return x_->title(window_);
}

WindowGeometry AppSession::geometry() {
    return x_->geometry(window_);
}

void AppSession::resize(int width, int height) {
    x_->resize(window_, width, height);
}

void AppSession::moveMouse(Point p) {
    x_->moveMouse(onScreen(p));
}

void AppSession::press(Button button, Point p) {
    moveMouse(p);
    x_->button(button, true);
}

void AppSession::release(Button button, Point p) {
    moveMouse(p);
    x_->button(button, false);
}

void AppSession::click(Button button, Point p) {
    press(button, p);
    x_->button(button, false);
}

void AppSession::drag(Button button, Point from, Point to, int steps) {
    press(button, from);
    for (int i = 1; i <= steps; ++i) {
        std::this_thread::sleep_for(5ms);  // separate motion events, as a hand would make
        moveMouse({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    }
    x_->button(button, false);
}

void AppSession::tapKey(unsigned long keysym) {
    keyDown(keysym);
    keyUp(keysym);
}

void AppSession::keyDown(unsigned long keysym) {
    x_->key(keysym, true);
}

void AppSession::keyUp(unsigned long keysym) {
    x_->key(keysym, false);
}
