#pragma once

// Opens the window, fills the world with the starting population and runs the frame loop.
int runDreadmoor(int argc, char** argv);
