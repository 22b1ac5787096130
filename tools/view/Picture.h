#pragma once

#include <vector>

// A drawn frame as 8-bit RGB, row by row from the top-left corner.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // width * height * 3
};
