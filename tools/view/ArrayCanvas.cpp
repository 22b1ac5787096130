#include "tools/view/ArrayCanvas.h"

#include <GL/gl.h>

void ArrayCanvas::setColour(const Vector3& rgb) {
    r_ = rgb.x;
    g_ = rgb.y;
    b_ = rgb.z;
}

void ArrayCanvas::fillQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
    add(quads_, a);
    add(quads_, b);
    add(quads_, c);
    add(quads_, d);
}

void ArrayCanvas::line(const Vector3& from, const Vector3& to) {
    add(lines_, from);
    add(lines_, to);
}

namespace {

template <typename V>
void drawArray(GLenum mode, const std::vector<V>& vertices) {
    if (vertices.empty())
        return;
    glVertexPointer(2, GL_FLOAT, sizeof(V), &vertices[0].x);
    glColorPointer(3, GL_FLOAT, sizeof(V), &vertices[0].r);
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
}

}  // namespace

void ArrayCanvas::flush() {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    drawArray(GL_QUADS, quads_);
    drawArray(GL_LINES, lines_);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    quads_.clear();
    lines_.clear();
}
