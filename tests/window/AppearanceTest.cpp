// What the window shows by itself: its title, size and place, the black field, the starting
// population in its colours, and a heading line on every square.
#include <algorithm>

#include "tests/window/DreadmoorWindow.h"

namespace {

class AppearanceTest : public DreadmoorWindowTest {};

TEST_F(AppearanceTest, WindowHasItsTitleSizeAndPlace) {
    EXPECT_EQ(app().title(), dreadmoorTitle);
    const WindowGeometry g = app().geometry();
    EXPECT_EQ(g.width, 1024);
    EXPECT_EQ(g.height, 768);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
}

TEST_F(AppearanceTest, FieldIsBlackAndEveryColourIsASumOfAgentColours) {
    const Image image = app().capture();
    int black = 0, mixed = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Rgb p = image.at(x, y);
            black += p == Rgb{};
            // Agents are drawn in pure colours, added up where they overlap: each channel is
            // fully off or fully on.
            for (int c : {p.r, p.g, p.b})
                mixed += c != 0 && c != 255;
        }
    EXPECT_GT(black, image.width() * image.height() * 95 / 100);
    EXPECT_EQ(mixed, 0);
}

TEST_F(AppearanceTest, ShowsTwentyZombiesAndThirtyFiveHumansInTheirColours) {
    const Scene scene = app().look();
    // Squares that happen to overlap merge, so a count may come out a little low.
    EXPECT_NEAR(scene.count(AgentColour::zombie), 20, 3);
    EXPECT_NEAR(scene.count(AgentColour::blueHuman), 18, 3);
    EXPECT_NEAR(scene.count(AgentColour::magentaHuman), 17, 3);
    EXPECT_EQ(scene.count(AgentColour::deadHuman), 0);
}

TEST_F(AppearanceTest, EverySquareHasAHeadingLineOfItsColour) {
    const Image image = app().capture();
    std::vector<double> reaches;
    for (AgentColour colour :
         {AgentColour::zombie, AgentColour::blueHuman, AgentColour::magentaHuman}) {
        for (const Square& square : loneSquares(image, colour, 25)) {
            const double reach = headingTip(image, square).reach;
            // The square alone reaches 7.1 pixels (its corner); the line takes it to about 15.
            EXPECT_GE(reach, 11.0)
                << name(colour) << " at " << square.centre.x << "," << square.centre.y;
            reaches.push_back(reach);
        }
    }
    ASSERT_GE(reaches.size(), 20u) << "too few lone squares to judge";
    // Something else drawn nearby may lengthen a reach now and then, but not typically.
    std::nth_element(reaches.begin(),
                     reaches.begin() + static_cast<std::ptrdiff_t>(reaches.size() / 2),
                     reaches.end());
    EXPECT_LE(reaches[reaches.size() / 2], 16.5);
}

}  // namespace
