#include "app/Input.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "agents/Agent.h"
#include "app/Globals.h"
#include "app/Picking.h"

namespace {
constexpr unsigned char escapeKey = 27;
}

void mouse(int button, int state, int x, int y) {
    pickWithMouse(world, button, state, x, y);
}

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

void keyboard(unsigned char key, int, int) {
    // exit() rather than leaving the main loop: the world is released by its static destructor.
    if (key == escapeKey)
        std::exit(0);
}

void ignoreKey(unsigned char, int, int) {}
void ignoreKey(int, int, int) {}
