// Holding the right button on an agent drags it; on release it carries on by itself.
#include <cmath>
#include <thread>

#include "tests/window/DreadmoorWindow.h"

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

// Whether a 3x3 patch of pure cyan lies within 12 pixels of the point.
bool cyanPatchNear(const Image& image, Point p) {
    for (int y = p.y - 12; y < p.y + 12; ++y)
        for (int x = p.x - 12; x < p.x + 12; ++x) {
            bool patch = true;
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    patch &= image.get(x + dx, y + dy) == Rgb{0, 255, 255};
            if (patch)
                return true;
        }
    return false;
}

TEST_F(DragTest, OverlappingSquaresAddTheirColours) {
    // Drop a zombie mostly over a lone blue human: where they overlap, green and blue add up to
    // cyan.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto seen = std::chrono::steady_clock::now();
        const Image image = app().capture();
        const auto humans = loneSquares(image, AgentColour::blueHuman, 30);
        if (!humans.empty()) {
            const Point human = aimAt(image, humans.front(), seen);
            const Point spot{human.x + 3, human.y + 3};
            const auto drag = dragAgentTo(AgentColour::zombie, spot);
            if (drag && cyanPatchNear(drag->capture, spot))
                return;
        }
        std::this_thread::sleep_for(100ms);
    }
    ADD_FAILURE() << "no cyan overlap seen after five attempts";
}

}  // namespace
