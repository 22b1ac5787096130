// dreadmoor-view's panels as a person uses them, with real clicks and keys: the chart follows
// a running run and stands still with a paused one; a parameter typed in forks the run, and
// the state saved then is the one the changed model computes from that step; a jump to a
// time shows the state dreadmoor-sim computes for it.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "agents/Human.h"
#include "run/PopulationCounts.h"
#include "state/RunState.h"
#include "state/StateFile.h"
#include "tests/support/AgentBuilders.h"
#include "tests/window/DreadmoorWindow.h"
#include "tests/window/FieldRun.h"
#include "tests/window/StatusBar.h"

namespace {

std::vector<unsigned char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where the panels open (ImGui's window, title bar included).
struct Area {
    int left, top, width, height;
};
constexpr Area chartPanel{10, 70, 420, 260};

// The chart's series colours, drawn exactly only by its lines.
bool isSeries(const Rgb& p) {
    const Rgb colours[] = {{90, 120, 255}, {255, 0, 255}, {0, 255, 0}, {255, 60, 60}};
    return std::find(std::begin(colours), std::end(colours), p) != std::end(colours);
}

// The right end of the chart's lines, or -1 without any.
int rightmostSeries(const Image& image) {
    int rightmost = -1;
    // Inside the plot's frame.
    for (int y = chartPanel.top + 65; y < chartPanel.top + chartPanel.height - 12; ++y)
        for (int x = chartPanel.left + 10; x < chartPanel.left + chartPanel.width - 10; ++x)
            if (isSeries(image.get(x, y)))
                rightmost = std::max(rightmost, x);
    return rightmost;
}

class ViewerPanelTest : public ::testing::Test {
protected:
    void start(Lines arguments) {
        arguments.insert(arguments.end(), {"--save-dir", saveDir_.path()});
        app_ = std::make_unique<AppSession>(DREADMOOR_VIEW_PROGRAM, "Dreadmoor viewer", arguments,
                                            programEnvironment());
    }
    void TearDown() override { endSession(app_); }
    AppSession& app() { return *app_; }

    // Presses s and reads the path of the state saved.
    std::string save() {
        const std::string said = "saved step ";
        const std::string before = app().programOutput();
        app().tapKey(XK_s);
        for (int wait = 0; wait < 200; ++wait) {
            const std::string output = app().programOutput();
            const auto at = output.find(said, before.size());
            const auto end = output.find('\n', at);
            const auto to = output.find(" to ", at);
            if (at != std::string::npos && end != std::string::npos && to < end)
                return output.substr(to + 4, end - to - 4);
            std::this_thread::sleep_for(50ms);
        }
        return "";
    }

    // Clicks into a text field, clears it and types the text, then Enter.
    void typeInto(Point field, const std::string& text) {
        app().click(Button::left, field);
        std::this_thread::sleep_for(100ms);
        app().tapKey(XK_End);
        for (int i = 0; i < 16; ++i)
            app().tapKey(XK_BackSpace);
        for (char c : text)
            app().tapKey(c == '.' ? XK_period : static_cast<unsigned long>(c));
        app().tapKey(XK_Return);
    }

    // dreadmoor-sim's state of seed 7 at dt 0.05 after `seconds`.
    std::vector<unsigned char> simState(const std::string& seconds) {
        ScratchDirectory simDir;
        const std::string path = simDir.path() + "/sim.state";
        ChildProcess sim({{DREADMOOR_SIM_PROGRAM, "--seed", "7", "--dt", "0.05", "--seconds",
                           seconds, "--save-state", path},
                          {},
                          simDir.path() + "/sim.log"});
        const auto status = sim.waitForExit(120s);
        EXPECT_TRUE(status && status->cleanExit()) << sim.output();
        return bytesOf(path);
    }

    ScratchDirectory saveDir_;
    std::unique_ptr<AppSession> app_;
};

// The chart's axes carry ticks with numbers: on the left of its frame for the counts, below
// it for the simulated seconds, in the grey that only they are drawn in.
TEST_F(ViewerPanelTest, TheChartHasTicksOnBothAxes) {
    start({"--seed", "7", "--dt", "0.05", "--paused"});
    app().tapKey(XK_c);
    const Rgb tick{160, 160, 160};
    auto ticksIn = [&](const Image& image, int left, int top, int width, int height) {
        int count = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                count += image.get(x, y) == tick ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(app().waitForPicture(
        [&](const Image& now) {
            return ticksIn(now, chartPanel.left, chartPanel.top, 50, chartPanel.height) > 20;
        },
        5s))
        << "no numbers left of the chart";
    const Image image = app().lastCapture();
    EXPECT_GT(ticksIn(image, chartPanel.left + 50, chartPanel.top + chartPanel.height - 20,
                      chartPanel.width - 60, 20),
              20)
        << "no numbers below the chart";
}

TEST_F(ViewerPanelTest, TheChartGrowsWhileRunningAndStandsStillWhilePaused) {
    start({"--seed", "7", "--dt", "0.05", "--paused"});
    // At real time, the speed a run starts with, the chart's ten seconds take ten.
    app().tapKey(XK_c);
    std::this_thread::sleep_for(300ms);  // the panel opens over the field's agents
    app().tapKey(XK_space);
    int reached = -1;
    ASSERT_TRUE(app().waitForPicture(
        [&](const Image& now) { return (reached = rightmostSeries(now)) > 0; }, 5s))
        << "no chart";
    const int first = reached;
    EXPECT_TRUE(app().waitForPicture(
        [&](const Image& now) { return rightmostSeries(now) > first + 10; }, 5s))
        << "the chart does not grow from " << first;

    app().tapKey(XK_space);
    std::this_thread::sleep_for(300ms);
    const Image paused = app().capture();
    const int stopped = rightmostSeries(paused);
    std::this_thread::sleep_for(1s);
    const Image later = app().capture();
    EXPECT_EQ(rightmostSeries(later), stopped);
    EXPECT_TRUE(later.crop(chartPanel.left, chartPanel.top, chartPanel.width, chartPanel.height) ==
                paused.crop(chartPanel.left, chartPanel.top, chartPanel.width, chartPanel.height))
        << "the chart changed while paused";
}

// Where the panels' fields lie as they open.
constexpr Point jumpTimeField{500, 147};
constexpr Point jumpButton{650, 147};
constexpr Point parameterFilter{100, 393};
constexpr Point firstParameter{60, 416};

TEST_F(ViewerPanelTest, ATypedParameterForksTheRunFromItsStep) {
    start({"--seed", "7", "--dt", "0.05", "--paused"});
    for (int i = 0; i < 3; ++i)
        app().tapKey(XK_Right);
    app().tapKey(XK_p);
    std::this_thread::sleep_for(200ms);
    app().click(Button::left, parameterFilter);
    std::this_thread::sleep_for(100ms);  // a frame takes the field before the keys come
    for (char c : std::string("reach"))
        app().tapKey(static_cast<unsigned long>(c));
    std::this_thread::sleep_for(200ms);
    typeInto(firstParameter, "60");
    // The whole status line at step 3 says the fork, once the keys typed are taken.
    std::string problem;
    std::unique_ptr<SimulationRun> atStep3;
    problem = runFromState(simState("0.15"), RunConfig{}, atStep3).text();
    ASSERT_TRUE(atStep3) << problem;
    const PopulationCounts c = countPopulation(atStep3->world(), atStep3->config().population);
    char counts[128];
    std::snprintf(counts, sizeof counts,
                  "  humans %lld + %lld  zombies %lld  dead %lld  agents %lld", c.livingHumans[0],
                  c.livingHumans[1], c.livingZombies, c.deadAwaitingRising, c.agents);
    const std::string unforked = pausedStatus(3, 0.05) + counts;
    const std::string forked = unforked + "  reach 60  forked at step 3";
    // (The line without the fork is a start of it, and would fit as well.)
    const StatusBar bar({forked, unforked + "  reach 6  forked at step 3",
                         unforked + "  reach 60  forked at step 4"});
    ASSERT_TRUE(app().waitForPicture([&](const Image& now) { return bar.shows(now, forked); }, 10s))
        << "the status does not say the fork";
    for (int i = 0; i < 40; ++i)
        app().tapKey(XK_Right);
    const std::string saved = save();
    ASSERT_FALSE(saved.empty()) << app().programOutput();
    EXPECT_NE(saved.find("-step43.state"), std::string::npos) << saved;

    // The unforked run to step 3, then the changed model for the 40 steps after.
    std::unique_ptr<SimulationRun> fork;
    problem = runFromState(simState("0.15"), RunConfig{}, fork).text();
    ASSERT_TRUE(fork) << problem;
    ModelParams params = fork->config().params;
    params.reach = 60.0f;
    fork->setParams(params);
    for (int i = 0; i < 40; ++i)
        fork->step();
    const std::vector<unsigned char> viewed = bytesOf(saved);
    EXPECT_TRUE(viewed == stateOf(*fork)) << "the saved state is not the fork's";
    EXPECT_FALSE(viewed == simState("2.15")) << "the fork changed nothing";
}

TEST_F(ViewerPanelTest, AJumpShowsTheStateDreadmoorSimComputesForThatTime) {
    start({"--seed", "7", "--dt", "0.05", "--paused"});
    app().tapKey(XK_o);
    std::this_thread::sleep_for(200ms);
    typeInto(jumpTimeField, "31.5");
    std::this_thread::sleep_for(100ms);
    app().click(Button::left, jumpButton);
    const StatusBar bar({pausedStatus(630, 0.05), pausedStatus(0, 0.05), pausedStatus(200, 0.05)});
    ASSERT_TRUE(app().waitForPicture(
        [&](const Image& now) { return bar.shows(now, pausedStatus(630, 0.05)); }, 20s))
        << "no jump to step 630";
    const std::string saved = save();
    ASSERT_FALSE(saved.empty()) << app().programOutput();
    EXPECT_TRUE(bytesOf(saved) == simState("31.5")) << "the jump's state is not dreadmoor-sim's";
}

}  // namespace

namespace {

// The inspector's lines, as the panel writes them, of the agent at `place` in a state file.
Lines inspectorLines(const std::vector<unsigned char>& state, long long place) {
    std::string problem;
    std::unique_ptr<SimulationRun> run;
    problem = runFromState(state, RunConfig{}, run).text();
    EXPECT_TRUE(run) << problem;
    if (!run)
        return {};
    std::vector<const Agent*> agents(run->world().begin(), run->world().end());
    const auto* agent = agents.at(static_cast<std::size_t>(place));
    const auto* human = dynamic_cast<const Human*>(agent);
    auto line = [](const char* name, const std::string& value) {
        char text[128];
        std::snprintf(text, sizeof text, "%-10s %s", name, value.c_str());
        return std::string(text);
    };
    auto number = [](float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
        return std::string(text);
    };
    auto vector = [&](const Vector3& v) {
        return number(v.x) + " " + number(v.y) + " " + number(v.z);
    };
    const auto target = std::find(agents.begin(), agents.end(), agent->target);
    Lines lines = {
        line("class", human != nullptr ? "human" : "zombie"),
        line("place", std::to_string(place)),
        line("kind", std::to_string(static_cast<int>(agent->kind))),
        line("alive", agent->alive ? "yes" : "no"),
        line("fleeing", agent->fleeing ? "yes" : "no"),
        line("target", agent->target == nullptr ? "none" : std::to_string(target - agents.begin())),
        line("position", vector(agent->position)),
        line("heading", vector(agent->heading)),
        line("colour", vector(agent->colour)),
        line("timer", number(agent->timer)),
        line("health", number(agent->health)),
        line("speed", number(agent->speed)),
        line("strength", number(agent->strength))};
    if (human != nullptr) {
        lines.push_back(line("gender", std::to_string(human->gender)));
        lines.push_back(line("courage", number(human->courage)));
        lines.push_back(line("hornyness", number(human->hornyness)));
    }
    return lines;
}

// The inspector's text is the panels' white; the field under the panel shows only dimmed.
bool isPanelText(const Rgb& p) {
    return p.r >= 200 && p.g >= 200 && p.b >= 200;
}

// Where the inspector opens: its lines start at x 758, 17 pixels apart.
constexpr int inspectorTextX = 758;
constexpr int panelLineSpacing = 17;

class InspectorTest : public ViewerPanelTest {
protected:
    void SetUp() override {
        World world;
        ZombieBuilder().at(200, 300).addTo(world);
        Human* human = HumanBuilder()
                           .at(human_.x, human_.y)
                           .heading(0.6f, 0.8f)
                           .health(88.125f)
                           .courage(37.25f)
                           .hornyness(12.5f)
                           .timer(1.5f)
                           .addTo(world);
        human->target = world.front();
        file_ = stateDir_.path() + "/field.state";
        ASSERT_EQ(saveStateFile(file_, encodeState(fieldRun(11, 1, 1, 240), world)).text(), "");
        start({file_, "--paused"});
    }

    // Whether the inspector shows exactly these lines.
    ::testing::AssertionResult shows(const Lines& expected) {
        const Image text = app().capture().crop(inspectorTextX - 10, 0, 266, 768);
        std::map<std::string, TextShape> shapes = learnt_;
        Lines unknown;
        for (const std::string& line : expected)
            if (shapes.count(line) == 0)
                unknown.push_back(line);
        if (!unknown.empty()) {
            AppSession reference(PANEL_FONT_REFERENCE_PROGRAM, "Dreadmoor panel font reference",
                                 unknown);
            for (auto& [line, shape] : shapesFromReference(reference.capture(), unknown))
                learnt_[line] = shape;
            shapes = learnt_;
        }
        // The first line's baseline, found where "class" fits best.
        int first = 0;
        double best = 1e9;
        for (int baseline = 90; baseline < 120; ++baseline) {
            const OverlayReader reader(shapes, isPanelText, baseline, panelLineSpacing);
            const double m = reader.mismatch(text, expected[0], 0);
            if (m < best)
                best = m, first = baseline;
        }
        const OverlayReader reader(shapes, isPanelText, first, panelLineSpacing);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const double m = reader.mismatch(text, expected[i], static_cast<int>(i));
            if (m > 0.02)
                return ::testing::AssertionFailure() << "line " << i << " is not \"" << expected[i]
                                                     << "\" (mismatch " << m << ")";
        }
        return ::testing::AssertionSuccess();
    }

    static constexpr Point human_{600, 200};
    ScratchDirectory stateDir_;
    std::string file_;
    std::map<std::string, TextShape> learnt_;
};

TEST_F(InspectorTest, ShowsEveryFieldOfTheSelectedAgentAsTheStateFileHasIt) {
    app().tapKey(XK_i);
    app().click(Button::left, human_);
    const Lines expected = inspectorLines(bytesOf(file_), 1);
    ASSERT_EQ(expected.size(), 16u);
    ASSERT_TRUE(app().waitForPicture([&](const Image&) { return bool(shows(expected)); }, 5s))
        << shows(expected).message();
    // A value one digit off does not pass for it.
    Lines wrong = expected;
    wrong[10] = "health     88.126";
    EXPECT_FALSE(shows(wrong));

    // Live: after steps, the values of the state the viewer then saves.
    for (int i = 0; i < 5; ++i)
        app().tapKey(XK_Right);
    const std::string saved = save();
    ASSERT_FALSE(saved.empty()) << app().programOutput();
    const Lines later = inspectorLines(bytesOf(saved), 1);
    EXPECT_NE(later, expected);
    EXPECT_TRUE(app().waitForPicture([&](const Image&) { return bool(shows(later)); }, 5s))
        << shows(later).message();
}

}  // namespace
