#include "app/StatusOverlay.h"

#include <GL/freeglut.h>

#include "app/Globals.h"
#include "app/StatusText.h"

void drawStatusOverlay() {
    if (selectedAgent == nullptr)
        return;
    glColor3f(0.5f, 1.0f, 1.0f);
    int y = overlayFirstBaseline;
    for (const std::string& text : statusLines(*selectedAgent)) {
        drawText(10, y, text);
        y += overlayLineSpacing;
    }
}

void drawText(int x, int baseline, const std::string& text) {
    glRasterPos2i(x, baseline);
    for (char c : text)
        glutBitmapCharacter(GLUT_BITMAP_HELVETICA_12, c);
}
