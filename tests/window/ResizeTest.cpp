// After the window changes size, one unit is still one pixel with the origin at the top-left;
// a size beyond what the renderer can draw leaves the program running and drawing, in a window
// it keeps within the renderer's limit.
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

struct HugeSize {
    int width, height;
};

void PrintTo(const HugeSize& size, std::ostream* out) {
    *out << size.width << "x" << size.height;
}

class HugeResizeTest : public DreadmoorWindowTest,
                       public ::testing::WithParamInterface<HugeSize> {};

// Mesa's software renderer draws and swaps at most 16384 pixels a side; the program never asks
// it for more. Xvfb lets a window outgrow its 1280x1024 screen, so the captures show the
// window's top-left part, where the whole field lies.
TEST_P(HugeResizeTest, KeepsRunningAndDrawingAgentsInAWindowWithinTheRenderersLimit) {
    constexpr int largestSide = 16384;
    app().resize(GetParam().width, GetParam().height);
    // Each frame at the largest size takes a tenth of a second or more: a few of them.
    std::this_thread::sleep_for(1500ms);
    if (const auto status = app().waitForExit(0ms))
        FAIL() << "ended after the resize: " << status->describe();
    const WindowGeometry g = app().geometry();
    EXPECT_LE(g.width, largestSide);
    EXPECT_LE(g.height, largestSide);

    const Image before = app().capture();
    Scene scene(before);
    ASSERT_TRUE(app().waitForPicture(
        [&](const Image& now) {
            scene = Scene(now);
            return now != before;
        },
        5s))
        << "no longer drawing";
    // In the first seconds nobody has died yet; overlapping squares may merge.
    EXPECT_NEAR(scene.count(AgentColour::zombie), 20, 3);
    EXPECT_NEAR(scene.count(AgentColour::blueHuman) + scene.count(AgentColour::magentaHuman), 35,
                5);
}

INSTANTIATE_TEST_SUITE_P(BeyondTheRenderer, HugeResizeTest,
                         ::testing::Values(HugeSize{32768, 32768}, HugeSize{65535, 65535},
                                           HugeSize{65535, 1024}),
                         [](const ::testing::TestParamInfo<HugeSize>& info) {
                             return ::testing::PrintToString(info.param);
                         });

}  // namespace
