#include "app/Startup.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "agents/Population.h"
#include "app/Frame.h"
#include "app/Globals.h"
#include "app/Input.h"
#include "app/Pointer.h"
#include "app/ProgramWorld.h"
#include "app/Window.h"
#include "platform/Clock.h"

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
