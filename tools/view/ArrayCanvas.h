#pragma once

#include <vector>

#include "agents/Canvas.h"

// Collects what agents draw into vertex arrays and sends them to OpenGL in two calls: one
// for every square and one for every heading line. With additive blending the order of the
// squares and lines does not change a pixel, so the picture is the immediate-mode canvas's.
class ArrayCanvas : public Canvas {
public:
    void setColour(const Vector3& rgb) override;
    void fillQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) override;
    void line(const Vector3& from, const Vector3& to) override;

    // Draws what was collected, in the current OpenGL state, and starts afresh (the arrays'
    // memory is kept for the next frame).
    void flush();

private:
    struct Vertex {
        float x, y;
        float r, g, b;
    };
    void add(std::vector<Vertex>& to, const Vector3& p) { to.push_back({p.x, p.y, r_, g_, b_}); }

    float r_ = 1.0f, g_ = 1.0f, b_ = 1.0f;
    std::vector<Vertex> quads_;
    std::vector<Vertex> lines_;
};
