#pragma once

// The longest window side, in pixels, that the current OpenGL context can draw and swap: the
// smaller of its viewport and renderbuffer limits, and never more than 16384. Needs a current
// context.
int largestDrawableSide();

// Starts a frame by clearing the window, if the window is no larger than the renderer can draw;
// returns false, having drawn nothing, if it is larger. Needs the window's context current.
bool clearWindowWithinLimit();
