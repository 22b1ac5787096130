// After the window changes size, one unit is still one pixel with the origin at the top-left.
#include <thread>

#include "tests/window/DreadmoorWindow.h"

namespace {

class ResizeTest : public DreadmoorWindowTest {
protected:
    void resizeTo800x600() {
        app().resize(800, 600);
        ASSERT_TRUE(app().waitForPicture(
            [](const Image& image) { return image.width() == 800 && image.height() == 600; }, 5s));
    }

    // Drags a zombie to `to` until it lands as a whole square of its own there (another agent
    // may happen to stand close by), and returns how it landed.
    std::optional<Drag> dropZombieAt(Point to) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const auto drag = dragAgentTo(AgentColour::zombie, to);
            if (drag && drag->landed.single)
                return drag;
            std::this_thread::sleep_for(200ms);
        }
        return std::nullopt;
    }
};

// The drop counts when a zombie's square shows up centred on the release point (give or take
// the steps it took since) and measures exactly 10x10 pixels: one unit per pixel, origin at
// the top-left.
TEST_F(ResizeTest, AfterResizingTo800x600AnAgentAt10x10IsDrawnAtTheTopLeft) {
    resizeTo800x600();
    const auto drag = dropZombieAt({10, 10});
    ASSERT_TRUE(drag) << "no whole 10x10 zombie square appeared at 10,10";
}

TEST_F(ResizeTest, AfterResizingTo800x600AnAgentAt789x589IsDrawnAtTheBottomRight) {
    resizeTo800x600();
    const auto drag = dropZombieAt({789, 589});
    ASSERT_TRUE(drag) << "no whole 10x10 zombie square appeared at 789,589";
}

}  // namespace
