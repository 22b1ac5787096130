#include "app/Pointer.h"

#include <GL/freeglut.h>

#include "agents/Agent.h"
#include "app/Globals.h"
#include "app/Picking.h"

void pickWithMouse(World& shown, int button, int state, int x, int y) {
    if (button == GLUT_LEFT_BUTTON && state == GLUT_DOWN) {
        selectedAgent = pickAgent(shown, x, y);
    } else if (button == GLUT_RIGHT_BUTTON && state == GLUT_DOWN) {
        draggedAgent = pickAgent(shown, x, y);
    } else if (button == GLUT_RIGHT_BUTTON && state == GLUT_UP) {
        draggedAgent = nullptr;
    }
}

void motion(int x, int y) {
    if (draggedAgent == nullptr)
        return;
    draggedAgent->position = Vector3(static_cast<float>(x), static_cast<float>(y), 0.0f);
}
