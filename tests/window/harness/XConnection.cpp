#include "tests/window/harness/XConnection.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace {

int lowestSetBit(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Scales a channel read through its mask to 0..255, whatever the visual's channel depth.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    const unsigned long value = (pixel & mask) >> lowestSetBit(mask);
    const unsigned long maximum = mask >> lowestSetBit(mask);
    return static_cast<std::uint8_t>(maximum == 0 ? 0 : value * 255 / maximum);
}

// Xlib's default handler ends the process on any error. A window that goes away while the
// harness walks the window tree is no reason for that: the call in question reports failure
// through its result instead.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

XConnection::XConnection(const std::string& displayName) {
    XSetErrorHandler(ignoreXError);
    display_ = XOpenDisplay(displayName.c_str());
    if (display_ == nullptr)
        throw std::runtime_error("cannot connect to X display " + displayName);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        throw std::runtime_error("the X server lacks the XTEST extension");
    }
}

XConnection::~XConnection() {
    XCloseDisplay(display_);
}

std::string XConnection::title(Window window) {
    char* name = nullptr;
    std::string result;
    if (XFetchName(display_, window, &name) != 0 && name != nullptr)
        result = name;
    if (name != nullptr)
        XFree(name);
    return result;
}

Window XConnection::findByTitle(Window parent, const std::string& wanted) {
    Window root = 0, parentOfParent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, parent, &root, &parentOfParent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        if (title(children[i]) == wanted &&
            XGetWindowAttributes(display_, children[i], &attributes) &&
            attributes.map_state == IsViewable) {
            found = children[i];
        } else {
            found = findByTitle(children[i], wanted);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

Window XConnection::waitForWindow(const std::string& wanted, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const Window window = findByTitle(DefaultRootWindow(display_), wanted);
        if (window != 0)
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

WindowGeometry XConnection::geometry(Window window) {
    XWindowAttributes attributes{};
    WindowGeometry g;
    if (XGetWindowAttributes(display_, window, &attributes) == 0)
        return g;  // gone: all zero
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &g.x, &g.y, &child);
    g.width = attributes.width;
    g.height = attributes.height;
    return g;
}

void XConnection::resize(Window window, int width, int height) {
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
}

void XConnection::focus(Window window) {
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

Image XConnection::capture(Window window) {
    WindowGeometry g = geometry(window);
    // X reads only pixels that lie on the screen: a window larger than the screen is read as
    // far as the screen's right and bottom edges.
    const int screen = DefaultScreen(display_);
    g.width = std::min(g.width, DisplayWidth(display_, screen) - g.x);
    g.height = std::min(g.height, DisplayHeight(display_, screen) - g.y);
    if (g.width <= 0 || g.height <= 0)
        return Image();
    XImage* x = XGetImage(display_, window, 0, 0, static_cast<unsigned>(g.width),
                          static_cast<unsigned>(g.height), AllPlanes, ZPixmap);
    if (x == nullptr)
        return Image();  // the window changed size meanwhile, or is gone
    Image image(g.width, g.height);
    const bool packed32 = x->bits_per_pixel == 32 && x->red_mask == 0xff0000 &&
                          x->green_mask == 0xff00 && x->blue_mask == 0xff;
    for (int y = 0; y < g.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(x->data + y * x->bytes_per_line);
        for (int px = 0; px < g.width; ++px) {
            // The usual 24-bit TrueColor layout is read directly; anything else through Xlib.
            if (packed32) {
                const std::uint32_t p = row[px];
                image.at(px, y) =
                    Rgb{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                        static_cast<std::uint8_t>(p)};
            } else {
                const unsigned long p = XGetPixel(x, px, y);
                image.at(px, y) = Rgb{channel(p, x->red_mask), channel(p, x->green_mask),
                                      channel(p, x->blue_mask)};
            }
        }
    }
    XDestroyImage(x);
    return image;
}

void XConnection::moveMouse(Point screen) {
    XTestFakeMotionEvent(display_, -1, screen.x, screen.y, CurrentTime);
    XFlush(display_);
}

void XConnection::button(Button which, bool pressed) {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(which), pressed ? True : False,
                         CurrentTime);
    XFlush(display_);
}

void XConnection::key(unsigned long keysym, bool pressed) {
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code == 0)
        throw std::runtime_error("no key code for keysym " + std::to_string(keysym));
    XTestFakeKeyEvent(display_, code, pressed ? True : False, CurrentTime);
    XFlush(display_);
}
