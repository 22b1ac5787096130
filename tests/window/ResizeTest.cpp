// After the window changes size, one unit is still one pixel with the origin at the top-left.
#include "DreadmoorWindow.h"

namespace {

class ResizeTest : public DreadmoorWindowTest {};

// Where the agent's 10x10 square lies in the capture.
struct Box {
    int left, top, right, bottom;  // inclusive
};

Box greenBoxAround(const Image& image, Point p) {
    Box box{p.x, p.y, p.x - 1, p.y - 1};
    for (int y = p.y - 8; y <= p.y + 8; ++y)
        for (int x = p.x - 8; x <= p.x + 8; ++x) {
            // Solid green only: the 1-pixel heading line does not widen the box.
            bool solid = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    solid &= image.get(x + dx, y + dy).g == 255;
            if (!solid)
                continue;
            box.left = std::min(box.left, x - 1), box.right = std::max(box.right, x + 1);
            box.top = std::min(box.top, y - 1), box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
}

TEST_F(ResizeTest, AfterResizingTo800x600AnAgentAt10x10IsDrawnAtTheTopLeft) {
    app().resize(800, 600);
    ASSERT_TRUE(app().waitForPicture(
        [](const Image& image) { return image.width() == 800 && image.height() == 600; }, 5s));

    const auto drag = dragAgentTo(AgentColour::zombie, {10, 10});
    ASSERT_TRUE(drag) << "no zombie arrived at 10,10";
    // The square spans 5..14 both ways, give or take the steps it took since the release.
    const Box box = greenBoxAround(drag->capture, drag->landed.centre);
    EXPECT_NEAR(box.left, 5, drag->allowance);
    EXPECT_NEAR(box.top, 5, drag->allowance);
    EXPECT_EQ(box.right - box.left + 1, 10);
    EXPECT_EQ(box.bottom - box.top + 1, 10);
}

TEST_F(ResizeTest, AfterResizingTo800x600TheBottomRightCornerIsAt799x599) {
    app().resize(800, 600);
    ASSERT_TRUE(app().waitForPicture(
        [](const Image& image) { return image.width() == 800 && image.height() == 600; }, 5s));

    const auto drag = dragAgentTo(AgentColour::zombie, {789, 589});
    ASSERT_TRUE(drag) << "no zombie arrived at 789,589";
    const Box box = greenBoxAround(drag->capture, drag->landed.centre);
    EXPECT_NEAR(box.right, 793, drag->allowance);
    EXPECT_NEAR(box.bottom, 593, drag->allowance);
    EXPECT_EQ(box.right - box.left + 1, 10);
    EXPECT_EQ(box.bottom - box.top + 1, 10);
}

}  // namespace
