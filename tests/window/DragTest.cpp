// Holding the right button on an agent drags it; on release it carries on by itself.
#include <cmath>

#include "DreadmoorWindow.h"

namespace {

class DragTest : public DreadmoorWindowTest {};

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST_F(DragTest, AgentFollowsTheRightButtonToTheReleasePointThenWalksOn) {
    const auto to = emptyPointFarFrom(app().capture(), {512, 384}, 250, 40);
    ASSERT_TRUE(to) << "no empty ground";
    // dragAgentTo checks that the zombie stands at the release point in the next frames.
    const auto drag = dragAgentTo(AgentColour::zombie, *to);
    ASSERT_TRUE(drag) << "no zombie arrived at " << to->x << "," << to->y;
    const Point from = drag->from;
    EXPECT_GE(distance(from, *to), 100);

    // Then it walks off by itself, at its own pace (20 pixels a second), not back to the start.
    std::optional<Square> walker;
    EXPECT_TRUE(app().waitForPicture(
        [&](const Image& image) {
            walker = squareNear(image, AgentColour::zombie, *to, 40);
            return walker && distance(walker->centre, *to) >= 5;
        },
        3s));
    EXPECT_GE(distance(from, walker ? walker->centre : *to), 60);
}

TEST_F(DragTest, OverlappingSquaresAddTheirColours) {
    // Drop a zombie half over a lone blue human: where they overlap, green and blue add to cyan.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto humans = loneSquares(app().capture(), AgentColour::blueHuman, 30);
        if (humans.empty())
            continue;
        const Point spot{humans.front().centre.x + 4, humans.front().centre.y + 4};
        const auto drag = dragAgentTo(AgentColour::zombie, spot);
        if (!drag)
            continue;
        const Image& image = drag->capture;
        int cyan = 0;
        for (int y = spot.y - 12; y < spot.y + 12; ++y)
            for (int x = spot.x - 12; x < spot.x + 12; ++x)
                cyan += image.get(x, y) == Rgb{0, 255, 255};
        if (cyan >= 9)
            return;  // at least a 3x3 patch
    }
    ADD_FAILURE() << "no cyan overlap seen after five attempts";
}

}  // namespace
