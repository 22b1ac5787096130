#pragma once

// Opens the window, fills the world with the starting population and runs the frame loop.
int runDreadmoor(int argc, char** argv);

// Opens a window of the window program's size at the top-left corner, black, with additive
// blending, and installs the OpenGL canvas that agents draw on. Callbacks are the caller's.
void openWindow(int& argc, char** argv, const char* title);
