#include "app/Input.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "app/Globals.h"
#include "app/Pointer.h"
#include "app/ProgramWorld.h"

namespace {
constexpr unsigned char escapeKey = 27;
}

void mouse(int button, int state, int x, int y) {
    pickWithMouse(world, button, state, x, y);
}

void keyboard(unsigned char key, int, int) {
    // exit() rather than leaving the main loop: the world is released by its static destructor.
    if (key == escapeKey)
        std::exit(0);
}

void ignoreKey(unsigned char, int, int) {}
void ignoreKey(int, int, int) {}
