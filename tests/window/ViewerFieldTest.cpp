// dreadmoor-view's field as a person sees it: drawn from arrays, its picture at zoom 1 is the
// window program's to the pixel; the wheel, the middle button and f move the view while the
// agent under the cursor stays under it and can still be picked and carried.
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "state/StateFile.h"
#include "tests/support/AgentBuilders.h"
#include "tests/window/DreadmoorWindow.h"
#include "tests/window/FieldRun.h"
#include "tests/window/StatusBar.h"

namespace {

const Lines humanOverlay = {"Type: Human", "Health:", "Courage:", "Hornyness:"};

// The rows above the viewer's status strip (legend and status line).
constexpr int fieldRows = 768 - 40;

// Agents of every look (both genders, fleeing or not, zombies, the dead and the risen, some
// half off the field), at places and headings drawn from a seeded generator.
void addSeededCrowd(World& world, int count) {
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> x(-20.0f, 1044.0f);
    std::uniform_real_distribution<float> y(-20.0f, 788.0f);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    for (int i = 0; i < count; ++i) {
        const float a = angle(random);
        const float px = x(random);
        const float py = y(random);
        switch (random() % 6) {
            case 0:
                ZombieBuilder().at(px, py).heading(std::cos(a), std::sin(a)).addTo(world);
                break;
            case 1:
                HumanBuilder().at(px, py).heading(std::cos(a), std::sin(a)).dead().addTo(world);
                break;
            case 2:
                HumanBuilder().at(px, py).heading(std::cos(a), std::sin(a)).risen().addTo(world);
                break;
            default:
                HumanBuilder()
                    .at(px, py)
                    .heading(std::cos(a), std::sin(a))
                    .gender(static_cast<int>(random() % 2))
                    .fleeing(random() % 3 == 0)
                    .addTo(world);
                break;
        }
    }
}

std::string saveField(const ScratchDirectory& dir, World& world) {
    const std::string path = dir.path() + "/field.state";
    EXPECT_EQ(saveStateFile(path, encodeState(fieldRun(5, 1, 1, 100), world)).text(), "");
    return path;
}

bool isBlue(const Rgb& p) {
    return p.r == 0 && p.g == 0 && p.b == 255;
}

int countWhere(const Image& image, bool (*test)(const Rgb&)) {
    int count = 0;
    for (int y = 0; y < fieldRows; ++y)
        for (int x = 0; x < image.width(); ++x)
            count += test(image.at(x, y)) ? 1 : 0;
    return count;
}

class ViewerFieldTest : public ::testing::Test {
protected:
    void startViewer(World& world) {
        file_ = saveField(dir_, world);
        app_ = std::make_unique<AppSession>(DREADMOOR_VIEW_PROGRAM, "Dreadmoor viewer",
                                            Lines{file_, "--paused"}, programEnvironment());
    }
    void TearDown() override { endSession(app_); }
    AppSession& app() { return *app_; }

    // The agent's square is blue at `p` and `reach` pixels to each side of it.
    bool blueAround(const Image& image, Point p, int reach) {
        return isBlue(image.get(p.x, p.y)) && isBlue(image.get(p.x - reach, p.y)) &&
               isBlue(image.get(p.x + reach, p.y)) && isBlue(image.get(p.x, p.y - reach));
    }

    // A left click at `p` selects the human: the overlay shows after a click elsewhere has
    // cleared it.
    bool picksHumanAt(Point p) {
        app().click(Button::left, {980, 120});
        if (!app().waitForPicture(
                [](const Image& now) { return overlayReader().read(now).empty(); }, 5s))
            return false;
        app().click(Button::left, p);
        return app().waitForPicture(
            [](const Image& now) { return overlayReader().read(now) == humanOverlay; }, 5s);
    }

    ScratchDirectory dir_;
    std::string file_;
    std::unique_ptr<AppSession> app_;
};

TEST_F(ViewerFieldTest, ArraysDrawTheWindowProgramsPictureToThePixel) {
    World world;
    addSeededCrowd(world, 3000);
    startViewer(world);
    AppSession reference(FIELD_REFERENCE_PROGRAM, "Dreadmoor field reference", Lines{file_});
    const Image expected = reference.capture();
    const Image shown = app().capture();
    ASSERT_EQ(expected.width(), shown.width());
    ASSERT_GE(expected.height(), fieldRows);
    int differing = 0;
    Point first{-1, -1};
    for (int y = 0; y < fieldRows; ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (expected.at(x, y) != shown.at(x, y)) {
                if (differing++ == 0)
                    first = {x, y};
            }
        }
    }
    EXPECT_EQ(differing, 0) << "first at " << first.x << "," << first.y;
    // A crowd this dense leaves little black: the comparison saw the agents.
    EXPECT_GT(countWhere(expected, [](const Rgb& p) { return p != Rgb{}; }), 150000);
}

TEST_F(ViewerFieldTest, ZoomAndPanKeepAPickedAgentUnderTheCursor) {
    World world;
    HumanBuilder().at(600, 200).addTo(world);
    ZombieBuilder().at(200, 500).addTo(world);
    startViewer(world);
    Point agent{600, 200};
    ASSERT_TRUE(picksHumanAt(agent));

    // Three notches: a square of almost 20 pixels, still centred under the cursor.
    app().moveMouse(agent);
    for (int notch = 0; notch < 3; ++notch)
        app().click(Button::wheelUp, agent);
    ASSERT_TRUE(
        app().waitForPicture([&](const Image& now) { return blueAround(now, agent, 8); }, 5s))
        << "the square did not grow about the cursor";
    // 7 pixels off its centre is within 5 field units at this zoom.
    EXPECT_TRUE(picksHumanAt({agent.x + 7, agent.y + 7}));

    const Point panned{450, 350};
    app().drag(Button::middle, agent, panned);
    ASSERT_TRUE(app().waitForPicture(
        [&](const Image& now) {
            return blueAround(now, panned, 8) && !isBlue(now.get(agent.x, agent.y));
        },
        5s))
        << "the middle button did not carry the field";
    agent = panned;
    EXPECT_TRUE(picksHumanAt({agent.x + 7, agent.y - 7}));

    // The right button still carries the agent itself, and one wheel notch back zooms about
    // where it was put.
    const Point carried{700, 500};
    app().drag(Button::right, agent, carried);
    ASSERT_TRUE(
        app().waitForPicture([&](const Image& now) { return blueAround(now, carried, 8); }, 5s))
        << "the right button did not carry the agent";
    app().click(Button::wheelDown, carried);
    EXPECT_TRUE(app().waitForPicture(
        [&](const Image& now) {
            return blueAround(now, carried, 6) && !isBlue(now.get(carried.x + 8, carried.y));
        },
        5s));
    EXPECT_TRUE(picksHumanAt(carried));
}

TEST_F(ViewerFieldTest, FShowsTheWholeFieldWithAgentsThatLeftIt) {
    World world;
    HumanBuilder().at(100, 100).addTo(world);
    ZombieBuilder().at(3000, 2300).addTo(world);
    startViewer(world);
    auto isGreen = [](const Rgb& p) { return p.r == 0 && p.g == 255 && p.b == 0; };
    EXPECT_EQ(countWhere(app().capture(), isGreen), 0);
    app().tapKey(XK_f);
    ASSERT_TRUE(
        app().waitForPicture([&](const Image& now) { return countWhere(now, isGreen) > 0; }, 5s))
        << "the zombie off the field is not shown";
    // A third of the size: the human's square shrinks from 100 pixels to about 11.
    const int blue = countWhere(app().lastCapture(), isBlue);
    EXPECT_GT(blue, 0);
    EXPECT_LT(blue, 30);
}

// Agents on the status line and the legend's row: the strip hides them, so the line reads as
// without them, and the legend's swatches show the agents' colours until l hides the legend.
TEST_F(ViewerFieldTest, AgentsNeverCoverTheStatusLineOrTheLegend) {
    World world;
    ZombieBuilder().at(40, 758).addTo(world);
    HumanBuilder().at(90, 742).gender(1).addTo(world);
    HumanBuilder().at(300, 300).addTo(world);
    startViewer(world);
    const StatusBar bar({pausedStatus(100, 0.05), pausedStatus(101, 0.05)});
    const Image image = app().capture();
    EXPECT_TRUE(bar.shows(image, pausedStatus(100, 0.05)));
    const int legendRows = 737;
    auto countIn = [&](const Image& now, Rgb colour) {
        int count = 0;
        for (int y = legendRows; y < legendRows + 11; ++y)
            for (int x = 0; x < now.width(); ++x)
                count += now.at(x, y) == colour ? 1 : 0;
        return count;
    };
    // Each swatch is 10 by 10, whatever lies beneath.
    const Rgb swatches[] = {{0, 0, 255}, {255, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
    for (const Rgb& colour : swatches)
        EXPECT_EQ(countIn(image, colour), 100)
            << int(colour.r) << "," << int(colour.g) << "," << int(colour.b);
    app().tapKey(XK_l);
    ASSERT_TRUE(app().waitForPicture(
        [&](const Image& now) {
            return countIn(now, {0, 0, 255}) == 0;
        },
        5s));
    // Hidden, the legend gives its row back to the field.
    EXPECT_GT(countIn(app().lastCapture(), {255, 0, 255}), 0);
    EXPECT_TRUE(bar.shows(app().lastCapture(), pausedStatus(100, 0.05)));

    // With the zombies coloured by generation, the legend shows a swatch a generation in the
    // zombie's place: green (0), three of green with some red (1 to 3), yellow (4), three of
    // red with some green (5 to 7) and the red of the eighth and later beside the dead's.
    app().tapKey(XK_l);
    app().tapKey(XK_g);
    auto countWith = [&](const Image& now, const std::function<bool(const Rgb&)>& kind) {
        int count = 0;
        for (int y = legendRows; y < legendRows + 11; ++y)
            for (int x = 0; x < now.width(); ++x)
                count += kind(now.at(x, y)) ? 1 : 0;
        return count;
    };
    const auto reddish = [](const Rgb& p) { return p.g == 255 && p.b == 0 && p.r > 0 && p.r < 255; };
    const auto greenish = [](const Rgb& p) { return p.r == 255 && p.b == 0 && p.g > 0 && p.g < 255; };
    ASSERT_TRUE(app().waitForPicture(
        [&](const Image& now) { return countWith(now, reddish) == 300; }, 5s))
        << countWith(app().lastCapture(), reddish);
    const Image byGeneration = app().lastCapture();
    EXPECT_EQ(countIn(byGeneration, {0, 255, 0}), 100);
    EXPECT_EQ(countIn(byGeneration, {255, 255, 0}), 100);
    EXPECT_EQ(countWith(byGeneration, greenish), 300);
    EXPECT_EQ(countIn(byGeneration, {255, 0, 0}), 200);
    app().tapKey(XK_g);
    EXPECT_TRUE(app().waitForPicture(
        [&](const Image& now) { return countWith(now, reddish) == 0; }, 5s));
}

}  // namespace
