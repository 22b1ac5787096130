#pragma once

#include <memory>
#include <string>

#include "tests/window/harness/ChildProcess.h"

// A private X server (Xvfb, 1280x1024x24 with GLX) on a display number that it chooses
// itself, so that tests running side by side never share a server. No window manager runs
// on it: windows appear where they ask to be, with the size they ask for.
class VirtualDisplay {
public:
    // Starts the server in the given scratch directory and waits until it accepts clients.
    // Without OpenGL, it is a display that no GLUT program can open a window on.
    enum class OpenGl { with, without };
    explicit VirtualDisplay(const std::string& scratchDirectory, OpenGl openGl = OpenGl::with);

    const std::string& name() const { return name_; }  // e.g. ":3", for DISPLAY
    std::string log() const { return server_->output(); }

private:
    std::string name_;
    std::unique_ptr<ChildProcess> server_;
};
