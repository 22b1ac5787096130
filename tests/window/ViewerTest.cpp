// dreadmoor-view as a person uses it: it shows a seeded run or a state file, pauses, steps,
// changes speed and saves what it shows, and its saved state is the one dreadmoor-sim computes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "state/StateFile.h"
#include "tests/support/AgentBuilders.h"
#include "tests/window/DreadmoorWindow.h"
#include "tests/window/FieldRun.h"
#include "tests/window/StatusBar.h"

namespace {

const Lines zombieOverlay = {"Type: Zombie", "Health:", "Hunger:"};
const Lines humanOverlay = {"Type: Human", "Health:", "Courage:", "Hornyness:"};

std::vector<char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A step count times 0.05 s, written exactly.
std::string twentiethsOfASecond(long long steps) {
    const long long hundredths = (steps % 20) * 5;
    return std::to_string(steps / 20) + (hundredths < 10 ? ".0" : ".") + std::to_string(hundredths);
}

struct Saved {
    long long step = 0;
    std::string path;
};

class ViewerTest : public ::testing::Test {
protected:
    void start(Lines arguments) {
        arguments.insert(arguments.end(), {"--save-dir", saveDir_.path()});
        app_ = std::make_unique<AppSession>(DREADMOOR_VIEW_PROGRAM, "Dreadmoor viewer", arguments,
                                            programEnvironment());
    }
    void TearDown() override { endSession(app_); }
    AppSession& app() { return *app_; }

    // Presses s and reads the line that names the file and its step.
    std::optional<Saved> save() {
        const std::string said = "saved step ";
        const std::string before = app().programOutput();
        app().tapKey(XK_s);
        for (int wait = 0; wait < 200; ++wait) {
            const std::string output = app().programOutput();
            const auto at = output.find(said, before.size());
            const auto end = output.find('\n', at);
            if (at != std::string::npos && end != std::string::npos) {
                const std::string line = output.substr(at + said.size(), end - at - said.size());
                const auto to = line.find(" to ");
                if (to == std::string::npos)
                    return std::nullopt;
                return Saved{std::stoll(line.substr(0, to)), line.substr(to + 4)};
            }
            std::this_thread::sleep_for(50ms);
        }
        return std::nullopt;
    }

    // Waits until two captures 200 ms apart are the same: nothing moves any more.
    bool waitUntilStill() {
        Image previous = app().capture();
        for (int attempt = 0; attempt < 25; ++attempt) {
            std::this_thread::sleep_for(200ms);
            const Image now = app().capture();
            if (now == previous)
                return true;
            previous = now;
        }
        return false;
    }

    ScratchDirectory saveDir_;  // outlives the program that saves into it
    std::unique_ptr<AppSession> app_;
};

TEST_F(ViewerTest, SavedStateIsTheOneDreadmoorSimComputesForTheSameStep) {
    start({"--seed", "7", "--dt", "0.05"});
    std::this_thread::sleep_for(300ms);  // some steps at real time
    app().tapKey(XK_space);
    for (int i = 0; i < 3; ++i)
        app().tapKey(XK_Right);
    const auto saved = save();
    ASSERT_TRUE(saved) << app().programOutput();
    EXPECT_GE(saved->step, 3);
    EXPECT_EQ(std::filesystem::path(saved->path).parent_path(), saveDir_.path());

    const std::vector<char> viewed = bytesOf(saved->path);
    ASSERT_FALSE(viewed.empty());

    ScratchDirectory simDir;
    const std::string simState = simDir.path() + "/sim.state";
    ChildProcess sim({{DREADMOOR_SIM_PROGRAM, "--seed", "7", "--dt", "0.05", "--seconds",
                       twentiethsOfASecond(saved->step), "--save-state", simState},
                      {},
                      simDir.path() + "/sim.log"});
    const auto status = sim.waitForExit(120s);
    ASSERT_TRUE(status && status->cleanExit()) << sim.output();
    EXPECT_TRUE(viewed == bytesOf(simState))
        << "the viewer's step " << saved->step << " differs from dreadmoor-sim's";
}

// The save folder may be anyone's: a link planted under the name s saves to is replaced by
// the state, and the file it led to is left as it was.
TEST_F(ViewerTest, SavingReplacesALinkPlantedUnderItsName) {
    ScratchDirectory elsewhere;
    const std::string victim = elsewhere.path() + "/victim";
    std::ofstream(victim) << "kept\n";
    const std::string name = saveDir_.path() + "/dreadmoor-view-seed1-step0.state";
    std::filesystem::create_symlink(victim, name);
    start({"--seed", "1", "--paused"});
    const auto saved = save();
    ASSERT_TRUE(saved) << app().programOutput();
    ASSERT_EQ(saved->path, name);
    EXPECT_FALSE(std::filesystem::is_symlink(name));
    const std::vector<char> bytes = bytesOf(name);
    EXPECT_EQ(std::string(bytes.data(), std::min<std::size_t>(8, bytes.size())), "DREADMOR");
    const std::vector<char> kept = bytesOf(victim);
    EXPECT_TRUE(std::string(kept.begin(), kept.end()) == "kept\n")
        << "the state was written through the link";
}

TEST_F(ViewerTest, SpacePausesTheAgentsAndTheRightArrowTakesOneStep) {
    start({"--seed", "3", "--dt", "0.05"});
    const Image first = app().capture();
    ASSERT_TRUE(app().waitForPicture([&](const Image& now) { return now != first; }, 5s))
        << "the run does not move";

    app().tapKey(XK_space);
    ASSERT_TRUE(waitUntilStill()) << "the agents still move after space";
    const Image paused = app().capture();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(app().capture() == paused) << "something moved while paused";

    const auto saved = save();
    ASSERT_TRUE(saved) << app().programOutput();
    const long long step = saved->step;
    const StatusBar bar(
        {pausedStatus(step, 0.05), pausedStatus(step + 1, 0.05), pausedStatus(step + 2, 0.05)});
    EXPECT_TRUE(bar.shows(app().capture(), pausedStatus(step, 0.05)));

    app().tapKey(XK_Right);
    EXPECT_TRUE(app().waitForPicture(
        [&](const Image& now) {
            return now != paused && bar.shows(now, pausedStatus(step + 1, 0.05));
        },
        5s));
    // One step, then still again.
    ASSERT_TRUE(waitUntilStill());
    EXPECT_TRUE(bar.shows(app().capture(), pausedStatus(step + 1, 0.05)));

    app().tapKey(XK_space);
    const Image stepped = app().capture();
    EXPECT_TRUE(app().waitForPicture([&](const Image& now) { return now != stepped; }, 5s))
        << "space does not resume";
}

// Pixels of a zombie of generation 1 and on, as g draws them: full green with some red, which
// no other agent or the overlay has; the field's alone, above the status strip and its legend's
// swatches of the generations.
int risenZombiePixels(const Image& image) {
    int count = 0;
    for (int y = 0; y < image.height() - 40; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgb& p = image.at(x, y);
            count += p.g == 255 && p.b == 0 && p.r > 0 && p.r < 255 ? 1 : 0;
        }
    }
    return count;
}

// g colours the zombies by generation: once the first dead have risen (seed 4 at 0.05 s: from
// 24 s on) their zombies turn from green towards yellow, and g again brings the green back.
TEST_F(ViewerTest, GColoursTheRisenZombiesByGeneration) {
    start({"--seed", "4", "--dt", "0.05"});
    // From real time to 16 steps a frame.
    for (int faster = 0; faster < 8; ++faster)
        app().tapKey(XK_plus);
    app().tapKey(XK_g);
    ASSERT_TRUE(
        app().waitForPicture([](const Image& now) { return risenZombiePixels(now) >= 50; }, 60s))
        << "no zombie of a later generation shown";
    app().tapKey(XK_space);
    ASSERT_TRUE(waitUntilStill());
    app().tapKey(XK_g);
    EXPECT_TRUE(
        app().waitForPicture([](const Image& now) { return risenZombiePixels(now) == 0; }, 5s))
        << "g again does not bring the usual colours back";
}

TEST_F(ViewerTest, PlusAndMinusChangeTheSpeedFromAQuarterOfRealTimeToTheFastest) {
    Lines speeds = {"1/4 real time", "1/2 real time", "real time",     "2x real time",
                    "4x real time",  "8x real time",  "1 step a frame"};
    const std::size_t realTime = 2;
    for (int steps = 2; steps <= 1024; steps *= 2)
        speeds.push_back(std::to_string(steps) + " steps a frame");
    speeds.push_back("fastest");
    const StatusBar bar(speeds);
    start({"--seed", "3"});
    auto showsSpeed = [&](const std::string& speed) {
        return app().waitForPicture([&](const Image& now) { return bar.shows(now, speed); }, 5s);
    };
    // A run starts as it would unfold.
    ASSERT_TRUE(showsSpeed(speeds[realTime]));
    // One more + than there are speeds above: the fastest is the last.
    for (std::size_t level = realTime + 1; level <= speeds.size(); ++level) {
        app().keyDown(XK_Shift_L);
        app().tapKey(XK_plus);
        app().keyUp(XK_Shift_L);
        EXPECT_TRUE(showsSpeed(speeds[std::min(level, speeds.size() - 1)])) << "after + " << level;
    }
    // And one more - than there are below: the slowest is the last.
    for (std::size_t level = speeds.size(); level-- > 0;) {
        app().tapKey(XK_minus);
        EXPECT_TRUE(showsSpeed(speeds[level == 0 ? 0 : level - 1])) << "after - to " << level;
    }
}

// A field with one agent of each colour at chosen places, saved at step 240 of a 0.05 s run.
class StateFileTest : public ViewerTest {
protected:
    void SetUp() override {
        World world;
        ZombieBuilder().at(zombie.x, zombie.y).addTo(world);
        HumanBuilder().at(blueHuman.x, blueHuman.y).gender(0).addTo(world);
        HumanBuilder().at(magentaHuman.x, magentaHuman.y).gender(1).heading(1, 0).addTo(world);
        HumanBuilder().at(deadHuman.x, deadHuman.y).dead().addTo(world);
        file_ = stateDir_.path() + "/field.state";
        ASSERT_EQ(saveStateFile(file_, encodeState(fieldRun(11, 1, 3, 240), world)).text(), "");
        start({file_, "--paused"});
    }

    static constexpr Point zombie{200, 300};
    static constexpr Point blueHuman{600, 200};
    static constexpr Point magentaHuman{800, 600};
    static constexpr Point deadHuman{400, 500};

    ScratchDirectory stateDir_;
    std::string file_;
};

TEST_F(StateFileTest, ShowsTheAgentsWhereTheFilePutsThem) {
    const Image image = app().capture();
    // Above the legend, whose swatches look like agents.
    const Scene scene(image.crop(0, 0, image.width(), image.height() - 40));
    const std::pair<AgentColour, Point> agents[] = {{AgentColour::zombie, zombie},
                                                    {AgentColour::blueHuman, blueHuman},
                                                    {AgentColour::magentaHuman, magentaHuman},
                                                    {AgentColour::deadHuman, deadHuman}};
    for (const auto& [colour, place] : agents) {
        EXPECT_EQ(scene.count(colour), 1) << name(colour);
        const auto square = scene.nearest(colour, place, 2);
        EXPECT_TRUE(square && square->single)
            << name(colour) << " not at " << place.x << "," << place.y;
    }
    const StatusBar bar({pausedStatus(240, 0.05), pausedStatus(241, 0.05)});
    EXPECT_TRUE(bar.shows(image, pausedStatus(240, 0.05)));
}

TEST_F(StateFileTest, LeftClickShowsTheOverlayClearOfTheStatusBar) {
    app().click(Button::left, blueHuman);
    const StatusBar bar({pausedStatus(240, 0.05), pausedStatus(241, 0.05)});
    // A window too low for both keeps the overlay whole and cuts the bar off.
    const struct {
        int height;
        bool barShown;
    } windows[] = {{768, true}, {100, true}, {70, false}};
    for (const auto& window : windows) {
        SCOPED_TRACE(window.height);
        app().resize(1024, window.height);
        ASSERT_TRUE(app().waitForPicture(
            [&](const Image& now) { return now.height() == window.height; }, 5s));
        std::this_thread::sleep_for(300ms);  // frames drawn for the new size
        const Image image = app().capture();
        EXPECT_EQ(overlayReader().read(image), humanOverlay);
        EXPECT_EQ(bar.shows(image, pausedStatus(240, 0.05)), window.barShown);
    }
    app().resize(1024, 768);
    app().click(Button::left, zombie);
    EXPECT_TRUE(app().waitForPicture(
        [&](const Image& now) { return overlayReader().read(now) == zombieOverlay; }, 5s));
}

// The selected agent is framed in cyan, a colour no agent has, and the frame goes with the
// selection.
TEST_F(StateFileTest, TheSelectedAgentIsFramedInTheField) {
    auto cyanNear = [](const Image& image, Point p, int reach) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const Rgb& c = image.at(x, y);
                const bool near = std::abs(x - p.x) <= reach && std::abs(y - p.y) <= reach;
                count += c.r == 0 && c.g == 255 && c.b == 255 && near ? 1 : 0;
            }
        }
        return count;
    };
    const Point everywhere{512, 384};
    EXPECT_EQ(cyanNear(app().capture(), everywhere, 2000), 0);
    app().click(Button::left, blueHuman);
    ASSERT_TRUE(app().waitForPicture(
        [&](const Image& now) { return overlayReader().read(now) == humanOverlay; }, 5s));
    const Image framed = app().capture();
    // Four sides of about 18 pixels, 9 from the agent, and nothing of it elsewhere.
    EXPECT_GE(cyanNear(framed, blueHuman, 11), 60);
    EXPECT_EQ(cyanNear(framed, blueHuman, 11), cyanNear(framed, everywhere, 2000));
    EXPECT_EQ(cyanNear(framed, blueHuman, 6), 0) << "the frame covers the agent";
    app().click(Button::left, zombie);
    ASSERT_TRUE(app().waitForPicture(
        [&](const Image& now) { return overlayReader().read(now) == zombieOverlay; }, 5s));
    const Image moved = app().capture();
    EXPECT_EQ(cyanNear(moved, blueHuman, 11), 0);
    EXPECT_GE(cyanNear(moved, zombie, 11), 60);
}

TEST_F(StateFileTest, RightDragCarriesAnAgentWhilePaused) {
    const Point to{700, 450};
    app().drag(Button::right, blueHuman, to);
    EXPECT_TRUE(app().waitForPicture(
        [&](const Image& now) {
            const Scene scene(now);
            const auto moved = scene.nearest(AgentColour::blueHuman, to, 1);
            return moved && moved->single && !scene.nearest(AgentColour::blueHuman, blueHuman, 20);
        },
        3s));
    // Paused, it stays where it was put.
    ASSERT_TRUE(waitUntilStill());
    EXPECT_TRUE(app().look().nearest(AgentColour::blueHuman, to, 1));
}

}  // namespace
