#pragma once

#include <functional>

class ArrayCanvas;
class FieldView;
class World;

// Draws the world's agents as the window program draws them, through the view's zoom and
// offset, in two calls from the canvas's arrays. Leaves the modelview matrix as it found it.
void drawField(const World& world, const FieldView& view, ArrayCanvas& canvas);

// The same for whatever `draw` puts on the current canvas in field coordinates.
void drawFieldWith(const FieldView& view, ArrayCanvas& canvas, const std::function<void()>& draw);
