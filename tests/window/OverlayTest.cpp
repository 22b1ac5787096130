// A left click on an agent shows its kind and values in the top-left corner; a left click on
// empty ground takes them away.
#include "tests/window/DreadmoorWindow.h"

namespace {

class OverlayTest : public DreadmoorWindowTest {
protected:
    void SetUp() override {
        overlayReader();  // learns the font first, so that dreadmoor starts afresh after it
        DreadmoorWindowTest::SetUp();
    }
};

const Lines zombieOverlay = {"Type: Zombie", "Health:", "Hunger:"};
const Lines humanOverlay = {"Type: Human", "Health:", "Courage:", "Hornyness:"};

TEST_F(OverlayTest, NothingIsShownBeforeAnyClick) {
    // An agent crossing the corner could pass for a line for a moment, so allow a few frames.
    EXPECT_TRUE(app().waitForPicture(
        [](const Image& image) { return overlayReader().read(image).empty(); }, 2s));
}

TEST_F(OverlayTest, LeftClickOnAZombieShowsThreeLines) {
    EXPECT_EQ(selectAgent(AgentColour::zombie), zombieOverlay);
}

TEST_F(OverlayTest, LeftClickOnAHumanOfEitherGenderShowsFourLines) {
    EXPECT_EQ(selectAgent(AgentColour::blueHuman), humanOverlay);
    EXPECT_EQ(selectAgent(AgentColour::magentaHuman), humanOverlay);
}

TEST_F(OverlayTest, TextIsLightCyan) {
    ASSERT_EQ(selectAgent(AgentColour::zombie), zombieOverlay);
    const Image image = app().capture();
    int text = 0, lightCyan = 0;
    for (int y = 8; y < 60; ++y)
        for (int x = 8; x < 120; ++x) {
            const Rgb p = image.at(x, y);
            // Text pixels: squares never light green and blue together with some red.
            if (p.r == 0 || p.g != 255 || p.b != 255)
                continue;
            ++text;
            // (0.5, 1, 1): half red, whichever way the half is rounded.
            lightCyan += p.r >= 127 && p.r <= 128 && p.g == 255 && p.b == 255;
        }
    EXPECT_GT(text, 50);
    EXPECT_GE(lightCyan, text * 9 / 10);
}

TEST_F(OverlayTest, LeftClickOnEmptyGroundClearsIt) {
    ASSERT_EQ(selectAgent(AgentColour::zombie), zombieOverlay);
    const auto ground = emptyPointFarFrom(app().capture(), {0, 0}, 300, 30);
    ASSERT_TRUE(ground);
    app().click(Button::left, *ground);
    EXPECT_TRUE(app().waitForPicture(
        [](const Image& image) { return overlayReader().read(image).empty(); }, 2s));
}

TEST_F(OverlayTest, ReleasingTheLeftButtonKeepsTheSelection) {
    ASSERT_EQ(selectAgent(AgentColour::zombie), zombieOverlay);
    // selectAgent has clicked (pressed and released) already; the overlay must stay.
    int shown = 0;
    for (int frame = 0; frame < 10; ++frame)
        shown += readOverlay() == zombieOverlay;
    // An agent crossing the corner may blur a frame or two.
    EXPECT_GE(shown, 8);
}

TEST_F(OverlayTest, DraggingAnotherAgentKeepsTheSelection) {
    ASSERT_EQ(selectAgent(AgentColour::zombie), zombieOverlay);
    // A right press on a human would show the human's four lines if it selected too.
    const auto ground = emptyPointFarFrom(app().capture(), {512, 384}, 250, 30);
    ASSERT_TRUE(ground);
    ASSERT_TRUE(dragAgentTo(AgentColour::blueHuman, *ground));
    EXPECT_TRUE(app().waitForPicture(
        [](const Image& image) { return overlayReader().read(image) == zombieOverlay; }, 1s));
}

}  // namespace
