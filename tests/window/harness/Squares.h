#pragma once

#include <optional>
#include <vector>

#include "tests/window/harness/Image.h"
#include "tests/window/harness/XConnection.h"

// The colours in which agents are drawn: zombies green, humans blue (gender 0) or magenta
// (gender 1), dead humans red.
enum class AgentColour { zombie, blueHuman, magentaHuman, deadHuman };

const char* name(AgentColour colour);

// A patch of one agent colour found in a capture.
struct Square {
    AgentColour colour;
    Point centre;         // the agent's position, in window pixels, for a single square
    int area = 0;         // solid pixels of the patch
    int count = 1;        // squares it most likely holds: overlapping squares merge into one patch
    bool single = false;  // exactly one whole 10x10 square
};

// Quick looks at a capture, for acting on moving agents: each takes a few milliseconds, so a
// click can follow the capture before the agent has moved far.

// Whole 10x10 squares of exactly that colour (nothing overlapping them), at least `margin`
// pixels from the edges, with nothing solid but their own square within `margin` pixels: a
// click on one can hit nothing else.
std::vector<Square> loneSquares(const Image& image, AgentColour colour, int margin = 20);

// The square of that colour (overlaps allowed) whose centre lies nearest to `point`, within
// `radius` pixels.
std::optional<Square> squareNear(const Image& image, AgentColour colour, Point point, int radius);

// The far end of a square's heading line: the pixel of its colour, touching the square through
// pixels of that colour, farthest from its centre (up to 25 pixels away). The line is 15 pixels
// long and points the way the agent travels.
struct HeadingTip {
    double reach = 0;       // distance from the centre; about 15 with a line, 7 without
    double dx = 0, dy = 0;  // unit direction from the centre; zero when there is no line
};
HeadingTip headingTip(const Image& image, const Square& square);

// Whether a pixel shows that colour at full strength, perhaps with other colours added.
bool lightsColour(const Rgb& pixel, AgentColour colour);

// Whether nothing at all (not even a line) is drawn within `margin` pixels of the point.
bool emptyAround(const Image& image, Point point, int margin);

// A point on empty ground at least minDistance from `from`, inside the image by margin.
std::optional<Point> emptyPointFarFrom(const Image& image, Point from, int minDistance,
                                       int margin = 30);
