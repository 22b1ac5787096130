/*
 * Turns GLUT mouse events into agent picking, dragging, panning and zooming, converting pixels to
 * field coordinates through the shared FieldView. A press in button starts an action (selection,
 * drag or pan), and motion continues it until the release.
 */
#include "tools/view/ViewerPointer.h"

#include <GL/freeglut.h>

#include "agents/Agent.h"
#include "app/Globals.h"
#include "app/Picking.h"

namespace {
// X reports the wheel as buttons 4 and 5, which GLUT numbers from 0.
constexpr int wheelUp = 3;
constexpr int wheelDown = 4;
}  // namespace

void ViewerPointer::button(World& world, int button, int state, int x, int y) {
    const FieldPoint at = view_.toField(static_cast<float>(x), static_cast<float>(y));
    const bool down = state == GLUT_DOWN;
    switch (button) {
        case GLUT_LEFT_BUTTON:
            if (down)
                selectedAgent = pickAgent(world, at.x, at.y);
            break;
        case GLUT_RIGHT_BUTTON:
            draggedAgent = down ? pickAgent(world, at.x, at.y) : nullptr;
            break;
        case GLUT_MIDDLE_BUTTON:
            panning_ = down;
            // The press pixel is kept so the first motion pans only by movement since the press.
            lastX_ = x;
            lastY_ = y;
            break;
        case wheelUp:
        case wheelDown:
            // Only the press zooms, so each notch scales by 1.25 toward or 0.8 away.
            if (down)
                view_.zoomAbout(static_cast<float>(x), static_cast<float>(y),
                                button == wheelUp ? wheelFactor : 1.0f / wheelFactor);
            break;
        default:
            break;
    }
}

void ViewerPointer::motion(int x, int y) {
    if (panning_) {
        view_.panBy(static_cast<float>(x - lastX_), static_cast<float>(y - lastY_));
        // Each event pans by its own increment only.
        lastX_ = x;
        lastY_ = y;
    }
    if (draggedAgent != nullptr) {
        const FieldPoint at = view_.toField(static_cast<float>(x), static_cast<float>(y));
        // Z is set to 0, keeping the agent on the field plane.
        draggedAgent->position = Vector3(at.x, at.y, 0.0f);
    }
}
