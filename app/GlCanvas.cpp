#include "app/GlCanvas.h"

#include <GL/gl.h>

void GlCanvas::setColour(const Vector3& rgb) {
    glColor3fv(&rgb.x);
}

void GlCanvas::fillQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
    glBegin(GL_QUADS);
    glVertex2f(a.x, a.y);
    glVertex2f(b.x, b.y);
    glVertex2f(c.x, c.y);
    glVertex2f(d.x, d.y);
    glEnd();
}

void GlCanvas::line(const Vector3& from, const Vector3& to) {
    glBegin(GL_LINE_STRIP);
    glVertex2fv(&from.x);
    glVertex2fv(&to.x);
    glEnd();
}
