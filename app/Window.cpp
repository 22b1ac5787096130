#include "app/Window.h"

#include <GL/freeglut.h>

#include <algorithm>

#include "app/GlCanvas.h"
#include "app/Globals.h"
#include "app/RendererLimit.h"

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
