#pragma once

#include <cstdint>
#include <vector>

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// A capture of a window's pixels, row by row from the top-left corner.
class Image {
public:
    Image() = default;
    Image(int width, int height)
        : width_(width),
          height_(height),
          pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Rgb& at(int x, int y) { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
    const Rgb& at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
    // Black outside the image.
    Rgb get(int x, int y) const { return contains(x, y) ? at(x, y) : Rgb{}; }

    // The part of the image in the rectangle, black where the rectangle leaves the image.
    Image crop(int left, int top, int width, int height) const;

    bool operator==(const Image& o) const;
    bool operator!=(const Image& o) const { return !(*this == o); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};
