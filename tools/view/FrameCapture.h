#pragma once

#include "tools/view/Picture.h"

// The frame drawn so far into the back buffer, before it is swapped, in the picture's memory
// (kept from frame to frame).
void readDrawnFrame(int width, int height, Picture& picture);
