#pragma once

#include "math/Vector3.h"

// Where agents draw themselves. The simulation core never touches a graphics API: the window
// program installs an OpenGL canvas, tests install a recording one, the headless tool none.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void setColour(const Vector3& rgb) = 0;
    // Corners in the order they are to be emitted.
    virtual void fillQuad(const Vector3& a, const Vector3& b, const Vector3& c,
                          const Vector3& d) = 0;
    virtual void line(const Vector3& from, const Vector3& to) = 0;
};

// The canvas that Agent::draw paints on; null (the default) draws nothing.
void setCanvas(Canvas* canvas);
Canvas* currentCanvas();
