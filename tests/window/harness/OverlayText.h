#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/window/harness/Image.h"

// The pixels a piece of text lights when drawn by the font, relative to the start of its
// baseline (dx to the right, dy downwards).
struct TextShape {
    std::vector<std::vector<bool>> rows;  // rows[dy - top][dx - left]
    int left = 0, top = 0;
    int pixelCount = 0;

    int right() const { return left + (rows.empty() ? 0 : static_cast<int>(rows[0].size())); }
    int bottom() const { return top + static_cast<int>(rows.size()); }
    bool lit(int dx, int dy) const;
};

// Reads text lines drawn at x 10 on baselines 12 pixels apart in the top-left corner, by
// comparing their pixels with shapes of known labels drawn by the same font. Only the start of
// each line is compared (the label), so "Health: 87.5" reads as "Health:".
class OverlayReader {
public:
    // `shapes` maps each label to its shape; `isText` tells text pixels from everything else.
    OverlayReader(std::map<std::string, TextShape> shapes, bool (*isText)(const Rgb&),
                  int firstBaseline, int lineSpacing);

    // The label that starts each line, from the top, up to the first empty line: "?" for a
    // line that matches no label.
    std::vector<std::string> read(const Image& image) const;

    // How badly the label fits line `line` of the image: 0 is a perfect fit, 1 or more none.
    double mismatch(const Image& image, const std::string& label, int line) const;

    // Text pixels where the first letter of line `line` would be.
    int textPixels(const Image& image, int line) const;

    // The baseline of line `line` (0 is the top line).
    int baseline(int line) const { return firstBaseline_ + line * lineSpacing_; }

private:
    std::map<std::string, TextShape> shapes_;
    bool (*isText_)(const Rgb&);
    int firstBaseline_, lineSpacing_;
    int bandTop_ = 0, bandBottom_ = 0;
};

// Learns the shapes of the labels from a capture of the font reference program, which draws
// line i at x 10 on baseline 30 + 40 i, light on black.
std::map<std::string, TextShape> shapesFromReference(const Image& capture,
                                                     const std::vector<std::string>& labels);
