// Draws the agents of the state file named on the command line exactly as the window program
// draws its world (its window, its canvas, its frame's drawing calls) and never steps them,
// so that the window tests have the window program's picture of any state to compare with.
#include <GL/freeglut.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "agents/Passes.h"
#include "app/RendererLimit.h"
#include "app/Window.h"
#include "state/RunState.h"
#include "state/StateFile.h"

namespace {

std::unique_ptr<SimulationRun> shown;

void display() {
    if (!clearWindowWithinLimit())
        return;
    glEnable(GL_BLEND);
    drawPass(shown->world());
    glutSwapBuffers();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dreadmoor_field_reference STATE\n");
        return 2;
    }
    std::vector<unsigned char> bytes;
    std::string problem = loadStateFile(argv[1], bytes).text();
    if (problem.empty())
        problem = runFromState(bytes, RunConfig{}, shown).text();
    if (shown == nullptr) {
        std::fprintf(stderr, "dreadmoor_field_reference: %s\n", problem.c_str());
        return 2;
    }
    int glutArgc = 1;
    openWindow(glutArgc, argv, "Dreadmoor field reference");
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutIdleFunc(glutPostRedisplay);
    glutMainLoop();
    return 0;
}
