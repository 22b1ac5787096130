#include "app/Startup.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "agents/Population.h"
#include "app/Frame.h"
#include "app/GlCanvas.h"
#include "app/Globals.h"
#include "app/Input.h"
#include "platform/Clock.h"

void openWindow(int& argc, char** argv, const char* title) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(windowWidth, windowHeight);
    glutCreateWindow(title);

    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    static GlCanvas canvas;
    setCanvas(&canvas);
}

int runDreadmoor(int argc, char** argv) {
    openWindow(argc, argv, "KLV905 Final Project - Dreadmoor");

    glutDisplayFunc(display);
    glutMotionFunc(motion);
    glutMouseFunc(mouse);
    glutKeyboardFunc(keyboard);
    glutKeyboardUpFunc(ignoreKey);
    glutSpecialFunc(ignoreKey);
    glutSpecialUpFunc(ignoreKey);
    glutReshapeFunc(reshape);
    glutIdleFunc(display);

    std::srand(millisecondClock());
    addStartingPopulation(world, windowWidth, windowHeight, [] { return std::rand(); });

    glutMainLoop();
    return 0;
}
