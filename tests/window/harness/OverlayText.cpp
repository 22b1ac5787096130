#include "tests/window/harness/OverlayText.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int textX = 10;
constexpr int referenceFirstBaseline = 30;
constexpr int referenceSpacing = 40;
// Every line starts with a letter at x 10; looking only there, an agent that happens to lie
// in the band further right does not pass for a line.
constexpr int firstLetterWidth = 6;

}  // namespace

bool TextShape::lit(int dx, int dy) const {
    if (dx < left || dy < top || dx >= right() || dy >= bottom())
        return false;
    return rows[static_cast<std::size_t>(dy - top)][static_cast<std::size_t>(dx - left)];
}

std::map<std::string, TextShape> shapesFromReference(const Image& capture,
                                                     const std::vector<std::string>& labels) {
    std::map<std::string, TextShape> shapes;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const int baseline = referenceFirstBaseline + referenceSpacing * static_cast<int>(i);
        // Find the bounding box of the lit pixels around this baseline, then copy them.
        int left = std::numeric_limits<int>::max(), right = -1;
        int top = std::numeric_limits<int>::max(), bottom = -1;
        auto lit = [&](int x, int y) { return capture.get(x, y).g >= 128; };
        for (int y = baseline - referenceSpacing / 2; y < baseline + referenceSpacing / 2; ++y)
            for (int x = 0; x < capture.width(); ++x)
                if (lit(x, y)) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        TextShape shape;
        if (right >= 0) {
            shape.left = left - textX;
            shape.top = top - baseline;
            shape.rows.assign(static_cast<std::size_t>(bottom - top + 1),
                              std::vector<bool>(static_cast<std::size_t>(right - left + 1)));
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x) {
                    shape.rows[static_cast<std::size_t>(y - top)]
                              [static_cast<std::size_t>(x - left)] = lit(x, y);
                    shape.pixelCount += lit(x, y);
                }
        }
        shapes[labels[i]] = shape;
    }
    return shapes;
}

OverlayReader::OverlayReader(std::map<std::string, TextShape> shapes, bool (*isText)(const Rgb&),
                             int firstBaseline, int lineSpacing)
    : shapes_(std::move(shapes)),
      isText_(isText),
      firstBaseline_(firstBaseline),
      lineSpacing_(lineSpacing) {
    // A line's band: the rows its labels may light, cut to the line spacing so that bands of
    // neighbouring lines never share a row.
    int top = 0, bottom = 1;
    for (const auto& [label, shape] : shapes_) {
        top = std::min(top, shape.top);
        bottom = std::max(bottom, shape.bottom());
    }
    bandBottom_ = bottom;
    bandTop_ = std::max(top, bottom - lineSpacing_);
}

int OverlayReader::textPixels(const Image& image, int line) const {
    int count = 0;
    for (int dy = bandTop_; dy < bandBottom_; ++dy)
        for (int x = textX - 2; x < textX + firstLetterWidth; ++x)
            count += isText_(image.get(x, baseline(line) + dy));
    return count;
}

double OverlayReader::mismatch(const Image& image, const std::string& label, int line) const {
    const TextShape& shape = shapes_.at(label);
    if (shape.pixelCount == 0)
        return std::numeric_limits<double>::infinity();
    int wrong = 0;
    // One column either side of the label: a shape that fits inside wider text must not pass.
    for (int dy = bandTop_; dy < bandBottom_; ++dy)
        for (int dx = shape.left - 1; dx <= shape.right(); ++dx) {
            const bool seen = isText_(image.get(textX + dx, baseline(line) + dy));
            wrong += seen != shape.lit(dx, dy);
        }
    return static_cast<double>(wrong) / shape.pixelCount;
}

std::vector<std::string> OverlayReader::read(const Image& image) const {
    std::vector<std::string> lines;
    constexpr int mostLines = 10;
    for (int line = 0; line < mostLines && textPixels(image, line) > 0; ++line) {
        std::string best = "?";
        double bestMismatch = 0.2;  // a fit must get at least 80% of the label's pixels right
        for (const auto& [label, shape] : shapes_) {
            const double m = mismatch(image, label, line);
            if (m < bestMismatch)
                best = label, bestMismatch = m;
        }
        lines.push_back(best);
    }
    return lines;
}
