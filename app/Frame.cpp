#include "app/Frame.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdint>

#include "agents/Passes.h"
#include "app/Globals.h"
#include "app/RendererLimit.h"
#include "app/StatusOverlay.h"
#include "platform/Clock.h"

void display() {
    static std::uint32_t previousTime = millisecondClock();
    const std::uint32_t now = millisecondClock();
    const float dt = secondsBetween(previousTime, now);
    previousTime = now;

    updatePass(world, dt);

    // A window grown past the renderer's limit is not drawn until it has shrunk.
    if (!clearWindowWithinLimit())
        return;
    glEnable(GL_BLEND);
    drawPass(world);
    drawStatusOverlay();
    glutSwapBuffers();
}

void reshape(int width, int height) {
    // The renderer cannot draw a window this large: ask for the largest it can, and set up for
    // that size, which the window is about to take.
    const int side = largestDrawableSide();
    if (width > side || height > side) {
        width = std::min(width, side);
        height = std::min(height, side);
        glutReshapeWindow(width, height);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, width, height);
    gluOrtho2D(0.0, static_cast<double>(width), 0.0, static_cast<double>(height));
    glScalef(1.0f, -1.0f, 1.0f);
    glTranslatef(0.0f, static_cast<float>(-height), 0.0f);
    windowWidth = width;
    windowHeight = height;
}
