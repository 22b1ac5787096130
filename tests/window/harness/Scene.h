#pragma once

#include <optional>
#include <vector>

#include "tests/window/harness/Image.h"
#include "tests/window/harness/Squares.h"

// What a capture shows of the agents. Squares are the solid parts of the picture: 1-pixel
// heading lines and text vanish under a 3x3 opening, 10x10 squares survive it. Blending is
// additive, so a square is found by the channels that its colour lights (an overlap of
// green and blue still lights green and blue), and pixels count as lit from 200 of 255 up.
class Scene {
public:
    explicit Scene(const Image& image);

    const Image& image() const { return image_; }
    const std::vector<Square>& squares() const { return squares_; }

    // Agents of that colour, counting merged patches by their area.
    int count(AgentColour colour) const;

    // The square of that colour nearest to a point, if one lies within maxDistance.
    std::optional<Square> nearest(AgentColour colour, Point point, int maxDistance) const;

private:
    Image image_;
    std::vector<Square> squares_;
};
