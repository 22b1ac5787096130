#include "tests/window/harness/Squares.h"

#include <cmath>
#include <set>

#include "tests/window/harness/Scene.h"

namespace {

constexpr int litLevel = 200;
constexpr int side = 10;

Rgb pure(AgentColour colour) {
    switch (colour) {
        case AgentColour::zombie:
            return {0, 255, 0};
        case AgentColour::blueHuman:
            return {0, 0, 255};
        case AgentColour::magentaHuman:
            return {255, 0, 255};
        case AgentColour::deadHuman:
            return {255, 0, 0};
    }
    return {};
}

// A pixel inside a filled area: it and its eight neighbours are all drawn.
bool solid(const Image& image, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.get(x + dx, y + dy) == Rgb{})
                return false;
    return true;
}

// The whole square of exactly that colour that contains (x, y), if there is one: the bounding
// box of the solid pixels around, grown by the one pixel that solidity shaves off.
std::optional<Square> squareAt(const Image& image, Rgb colour, int x, int y) {
    int left = x, right = x, top = y, bottom = y;
    for (int yy = y - side; yy <= y + side; ++yy)
        for (int xx = x - side; xx <= x + side; ++xx) {
            if (image.get(xx, yy) != colour || !solid(image, xx, yy))
                continue;
            left = std::min(left, xx - 1), right = std::max(right, xx + 1);
            top = std::min(top, yy - 1), bottom = std::max(bottom, yy + 1);
        }
    if (right - left + 1 != side || bottom - top + 1 != side)
        return std::nullopt;
    for (int yy = top; yy <= bottom; ++yy)
        for (int xx = left; xx <= right; ++xx)
            if (image.get(xx, yy) != colour)
                return std::nullopt;
    Square s{AgentColour::zombie, {left + side / 2, top + side / 2}, side * side};
    s.single = true;
    return s;
}

}  // namespace

const char* name(AgentColour colour) {
    switch (colour) {
        case AgentColour::zombie:
            return "zombie (green)";
        case AgentColour::blueHuman:
            return "human (blue)";
        case AgentColour::magentaHuman:
            return "human (magenta)";
        case AgentColour::deadHuman:
            return "dead human (red)";
    }
    return "?";
}

bool lightsColour(const Rgb& p, AgentColour colour) {
    switch (colour) {
        case AgentColour::zombie:
            return p.g >= litLevel;
        case AgentColour::blueHuman:
            return p.b >= litLevel;
        case AgentColour::magentaHuman:
            return p.r >= litLevel && p.b >= litLevel;
        case AgentColour::deadHuman:
            return p.r >= litLevel;
    }
    return false;
}

std::vector<Square> loneSquares(const Image& image, AgentColour colour, int margin) {
    const Rgb wanted = pure(colour);
    std::vector<Square> found;
    std::set<std::pair<int, int>> seen;
    // Every 10x10 square holds at least two points of a 5-pixel grid in each direction.
    for (int y = 2; y < image.height(); y += 5)
        for (int x = 2; x < image.width(); x += 5) {
            if (image.at(x, y) != wanted)
                continue;
            std::optional<Square> s = squareAt(image, wanted, x, y);
            if (!s || !seen.insert({s->centre.x, s->centre.y}).second)
                continue;
            s->colour = colour;
            const Point c = s->centre;
            if (c.x < margin || c.y < margin || c.x > image.width() - margin ||
                c.y > image.height() - margin)
                continue;
            bool alone = true;
            for (int yy = c.y - margin; yy < c.y + margin && alone; ++yy)
                for (int xx = c.x - margin; xx < c.x + margin && alone; ++xx) {
                    const bool own = xx >= c.x - 5 && xx < c.x + 5 && yy >= c.y - 5 && yy < c.y + 5;
                    alone = own || image.get(xx, yy) == Rgb{} || !solid(image, xx, yy);
                }
            if (alone)
                found.push_back(*s);
        }
    return found;
}

std::optional<Square> squareNear(const Image& image, AgentColour colour, Point point, int radius) {
    // A scene of just the surroundings: the whole squares within reach fit inside it.
    const int reach = radius + side + 2;
    const Scene local(image.crop(point.x - reach, point.y - reach, 2 * reach + 1, 2 * reach + 1));
    std::optional<Square> s = local.nearest(colour, {reach, reach}, radius);
    if (s)
        s->centre = {s->centre.x + point.x - reach, s->centre.y + point.y - reach};
    return s;
}

HeadingTip headingTip(const Image& image, const Square& square) {
    constexpr double cap = 25.0;
    const double cx = square.centre.x, cy = square.centre.y;
    auto distance = [&](int x, int y) { return std::hypot(x + 0.5 - cx, y + 0.5 - cy); };
    auto lit = [&](int x, int y) { return lightsColour(image.get(x, y), square.colour); };
    std::vector<std::pair<int, int>> stack;
    std::set<std::pair<int, int>> visited;
    for (int y = square.centre.y - 5; y < square.centre.y + 5; ++y)
        for (int x = square.centre.x - 5; x < square.centre.x + 5; ++x)
            if (lit(x, y))
                stack.push_back({x, y});
    HeadingTip tip;
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        if (!visited.insert({x, y}).second)
            continue;
        const double d = distance(x, y);
        if (d > tip.reach) {
            tip.reach = d;
            tip.dx = (x + 0.5 - cx) / d;
            tip.dy = (y + 0.5 - cy) / d;
        }
        // Lines step diagonally, so diagonal neighbours count as touching.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (lit(x + dx, y + dy) && distance(x + dx, y + dy) <= cap)
                    stack.push_back({x + dx, y + dy});
    }
    // Within the square's own corner there is no telling where the line goes.
    if (tip.reach < 8.0)
        tip.dx = tip.dy = 0;
    return tip;
}

bool emptyAround(const Image& image, Point point, int margin) {
    for (int y = point.y - margin; y <= point.y + margin; ++y)
        for (int x = point.x - margin; x <= point.x + margin; ++x)
            if (image.get(x, y) != Rgb{})
                return false;
    return true;
}

std::optional<Point> emptyPointFarFrom(const Image& image, Point from, int minDistance,
                                       int margin) {
    // A coarse grid is plenty: the field is mostly empty.
    for (int y = margin; y < image.height() - margin; y += 23)
        for (int x = margin; x < image.width() - margin; x += 29) {
            const Point p{x, y};
            if (std::hypot(x - from.x, y - from.y) >= minDistance && emptyAround(image, p, margin))
                return p;
        }
    return std::nullopt;
}
