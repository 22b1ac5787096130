#include "app/Frame.h"

#include <GL/freeglut.h>

#include <cstdint>

#include "agents/Passes.h"
#include "app/ProgramWorld.h"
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
