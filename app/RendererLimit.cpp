#include "app/RendererLimit.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace {

// Mesa's software renderer reports 16384, yet takes larger windows without an error and then
// fails them: its colour buffer's size is counted in 32 bits, so at 32768x32768 the 4 GiB
// wrap round to almost nothing and the swap reads far past the buffer; some sizes in between
// draw nothing at all. A side of 16384 keeps any window at 1 GiB, well within the count,
// whatever a renderer reports.
constexpr GLint trustedSide = 16384;

int queryLargestDrawableSide() {
    // A context without one of these limits leaves its value as it is.
    GLint viewport[2] = {trustedSide, trustedSide};
    GLint renderbuffer = trustedSide;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    return std::min({trustedSide, viewport[0], viewport[1], renderbuffer});
}

}  // namespace

int largestDrawableSide() {
    static const int side = queryLargestDrawableSide();
    return side;
}

bool clearWindowWithinLimit() {
    const unsigned side = static_cast<unsigned>(largestDrawableSide());
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable window = glXGetCurrentDrawable();
    // The renderer sizes its buffers from the window as the server has it at the frame's first
    // drawing call. Any client may resize the window at any moment, also after GLUT has passed
    // on the last size and after the check below: holding the server from the check to the
    // clear makes the size checked the size the renderer takes.
    XGrabServer(display);
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    const bool fits =
        XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) != 0 &&
        width <= side && height <= side;
    if (fits)
        glClear(GL_COLOR_BUFFER_BIT);
    XUngrabServer(display);
    XFlush(display);  // other clients wait until the release reaches the server
    return fits;
}
