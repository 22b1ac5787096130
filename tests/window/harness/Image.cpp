#include "tests/window/harness/Image.h"

#include <algorithm>

bool Image::operator==(const Image& o) const {
    return width_ == o.width_ && height_ == o.height_ &&
           std::equal(pixels_.begin(), pixels_.end(), o.pixels_.begin());
}

Image Image::crop(int left, int top, int width, int height) const {
    Image part(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            part.at(x, y) = get(left + x, top + y);
    return part;
}
