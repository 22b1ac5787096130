#pragma once

// The whole dreadmoor-view program: its options, the run it opens (a seed's start or a state
// file, with the parameters given), the display checked, then the window until Escape.
// Returns the exit status.
int runViewerTool(int argc, char** argv);
