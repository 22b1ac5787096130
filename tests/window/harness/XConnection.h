#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <string>

#include "tests/window/harness/Image.h"

struct Point {
    int x = 0;
    int y = 0;
};

struct WindowGeometry {
    int x = 0, y = 0;  // top-left corner on the screen
    int width = 0, height = 0;
};

// Mouse buttons as X numbers them.
enum class Button : unsigned { left = 1, middle = 2, right = 3, wheelUp = 4, wheelDown = 5 };

// A client connection to an X server, used as a person would use the screen: find a window
// by its title, look at its pixels, move the mouse, press buttons and keys (through XTest,
// so the events are indistinguishable from real ones).
class XConnection {
public:
    explicit XConnection(const std::string& displayName);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    // The viewable top-level window with this exact title; 0 if none appears in time.
    Window waitForWindow(const std::string& title, std::chrono::milliseconds timeout);
    std::string title(Window window);
    WindowGeometry geometry(Window window);
    void resize(Window window, int width, int height);
    void focus(Window window);

    // The window's current pixels, as far as they lie on the screen (from the window's top-left
    // corner, which must be on it); an empty image if the window is gone.
    Image capture(Window window);

    // Pointer and keys, in screen coordinates; each event is sent at once.
    void moveMouse(Point screen);
    void button(Button button, bool pressed);
    void key(unsigned long keysym, bool pressed);  // an X keysym such as XK_Escape

private:
    Window findByTitle(Window parent, const std::string& title);
    Display* display_ = nullptr;
};
