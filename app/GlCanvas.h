#pragma once

#include "agents/Canvas.h"

// Draws agents with fixed-function OpenGL in immediate mode.
class GlCanvas : public Canvas {
public:
    void setColour(const Vector3& rgb) override;
    void fillQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) override;
    void line(const Vector3& from, const Vector3& to) override;
};
