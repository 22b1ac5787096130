#include "tools/view/FieldDrawing.h"

#include <GL/gl.h>

#include "agents/Canvas.h"
#include "agents/Passes.h"
#include "tools/view/ArrayCanvas.h"
#include "tools/view/FieldView.h"

void drawField(const World& world, const FieldView& view, ArrayCanvas& canvas) {
    drawFieldWith(view, canvas, [&world] { drawPass(world); });
}

void drawFieldWith(const FieldView& view, ArrayCanvas& canvas, const std::function<void()>& draw) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // At zoom 1 without an offset this is the identity, and the pixels are the window
    // program's.
    glTranslatef(view.offsetX(), view.offsetY(), 0.0f);
    glScalef(view.zoom(), view.zoom(), 1.0f);
    Canvas* before = currentCanvas();
    setCanvas(&canvas);
    draw();
    setCanvas(before);
    canvas.flush();
    glPopMatrix();
}
