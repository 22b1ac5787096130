#pragma once

// Opens a window of the window program's size at the top-left corner, black, with additive
// blending, and installs the OpenGL canvas that agents draw on. Callbacks are the caller's.
void openWindow(int& argc, char** argv, const char* title);

// One unit per pixel, origin at the top-left, y downwards (as GLUT reports the mouse). A window
// larger than the renderer can draw is asked to shrink to its limit, and drawn for that size.
void reshape(int width, int height);
