#pragma once

#include "tools/view/FieldView.h"

class World;

// The viewer's mouse, in field coordinates at any zoom: a left press selects the agent under
// it (or clears the selection), the right button drags one, the wheel zooms about the cursor
// and the middle button drags the field.
class ViewerPointer {
public:
    explicit ViewerPointer(FieldView& view) : view_(view) {}

    void button(World& world, int button, int state, int x, int y);
    void motion(int x, int y);

    // One wheel notch's change of zoom.
    static constexpr float wheelFactor = 1.25f;

private:
    FieldView& view_;
    bool panning_ = false;
    int lastX_ = 0;
    int lastY_ = 0;
};
