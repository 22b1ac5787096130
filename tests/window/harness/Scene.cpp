#include "tests/window/harness/Scene.h"

#include <cmath>
#include <deque>

namespace {

constexpr int litLevel = 200;
constexpr int squareSide = 10;

using PixelSet = std::vector<unsigned char>;

// One pass of a 3-pixel window along rows (step 1) or columns (step w): keeps a pixel if all
// three are set (erode) or if any is (dilate). Outside the image counts as unset.
PixelSet window3(const PixelSet& in, int w, int h, bool alongRows, bool all) {
    PixelSet out(in.size(), 0);
    const auto step = static_cast<std::size_t>(alongRows ? 1 : w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto i = static_cast<std::size_t>(y * w + x);
            const unsigned char before = (alongRows ? x > 0 : y > 0) ? in[i - step] : 0;
            const unsigned char after = (alongRows ? x < w - 1 : y < h - 1) ? in[i + step] : 0;
            out[i] = all ? (before & in[i] & after) : (before | in[i] | after);
        }
    return out;
}

// Keeps the pixels whose whole 3x3 neighbourhood is set (erode), then grows them back by the
// same 3x3 (dilate): thin lines go, squares come back whole. Each is done along the rows and
// then along the columns, which gives the same result much faster.
PixelSet opened(const PixelSet& mask, int w, int h) {
    const PixelSet eroded = window3(window3(mask, w, h, true, true), w, h, false, true);
    return window3(window3(eroded, w, h, true, false), w, h, false, false);
}

PixelSet channelMask(const Image& image, std::uint8_t Rgb::*channel) {
    PixelSet mask(static_cast<std::size_t>(image.width() * image.height()));
    std::size_t i = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            mask[i++] = image.at(x, y).*channel >= litLevel;
    return mask;
}

struct Patch {
    int minX, minY, maxX, maxY, area;
};

// 4-connected patches of set pixels.
std::vector<Patch> patches(PixelSet mask, int w, int h) {  // a copy: it is used up
    std::vector<Patch> found;
    std::deque<int> queue;
    for (int start = 0; start < w * h; ++start) {
        if (mask[static_cast<std::size_t>(start)] == 0)
            continue;
        Patch p{w, h, -1, -1, 0};
        mask[static_cast<std::size_t>(start)] = 0;
        queue.push_back(start);
        while (!queue.empty()) {
            const int i = queue.front();
            queue.pop_front();
            const int x = i % w, y = i / w;
            p.minX = std::min(p.minX, x), p.maxX = std::max(p.maxX, x);
            p.minY = std::min(p.minY, y), p.maxY = std::max(p.maxY, y);
            ++p.area;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h)
                    continue;
                const int j = n[1] * w + n[0];
                if (mask[static_cast<std::size_t>(j)] != 0) {
                    mask[static_cast<std::size_t>(j)] = 0;
                    queue.push_back(j);
                }
            }
        }
        found.push_back(p);
    }
    return found;
}

}  // namespace

Scene::Scene(const Image& image) : image_(image) {
    const int w = image.width(), h = image.height();
    const PixelSet solidRed = opened(channelMask(image, &Rgb::r), w, h);
    const PixelSet solidGreen = opened(channelMask(image, &Rgb::g), w, h);
    const PixelSet solidBlue = opened(channelMask(image, &Rgb::b), w, h);

    // Each colour by the solid channels it lights and, for blue and red, the one it leaves dark.
    const std::size_t size = solidRed.size();
    PixelSet green = solidGreen, blue(size), magenta(size), red(size);
    for (std::size_t i = 0; i < size; ++i) {
        blue[i] = solidBlue[i] & !solidRed[i];
        magenta[i] = solidBlue[i] & solidRed[i];
        red[i] = solidRed[i] & !solidBlue[i];
    }
    const std::pair<AgentColour, const PixelSet*> classes[] = {
        {AgentColour::zombie, &green},
        {AgentColour::blueHuman, &blue},
        {AgentColour::magentaHuman, &magenta},
        {AgentColour::deadHuman, &red}};
    for (const auto& [colour, mask] : classes) {
        for (const Patch& p : patches(*mask, w, h)) {
            Square s{colour, {(p.minX + p.maxX + 1) / 2, (p.minY + p.maxY + 1) / 2}, p.area};
            s.count = std::max(1, static_cast<int>(std::lround(p.area / 100.0)));
            s.single = p.maxX - p.minX + 1 == squareSide && p.maxY - p.minY + 1 == squareSide &&
                       p.area == squareSide * squareSide;
            if (s.single)
                s.centre = {p.minX + squareSide / 2, p.minY + squareSide / 2};
            squares_.push_back(s);
        }
    }
}

int Scene::count(AgentColour colour) const {
    int total = 0;
    for (const Square& s : squares_)
        if (s.colour == colour)
            total += s.count;
    return total;
}

std::optional<Square> Scene::nearest(AgentColour colour, Point point, int maxDistance) const {
    std::optional<Square> best;
    double bestDistance = maxDistance;
    for (const Square& s : squares_) {
        const double d = std::hypot(s.centre.x - point.x, s.centre.y - point.y);
        if (s.colour == colour && d <= bestDistance) {
            best = s;
            bestDistance = d;
        }
    }
    return best;
}
