#include "tests/window/DreadmoorWindow.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <thread>

namespace {

// Overlay text lights green and blue fully and red by half; blending only adds, so over an
// agent the red rises and green and blue stay full. Overlapping squares never show exactly
// that mix with red above a quarter unless one of them is magenta or red and another green.
bool isOverlayText(const Rgb& p) {
    return p.r >= 100 && p.g >= 200 && p.b >= 200;
}

const Lines overlayLabels = {
    "Type: Zombie", "Type: Human", "Health:", "Hunger:", "Courage:", "Hornyness:"};

// Agents under the overlay's corner would blur the text the tests read.
bool clearOfOverlay(Point p) {
    return p.x > 220 || p.y > 100;
}

}  // namespace

const OverlayReader& overlayReader() {
    static const OverlayReader reader = [] {
        AppSession reference(FONT_REFERENCE_PROGRAM, "Dreadmoor font reference", overlayLabels);
        return OverlayReader(shapesFromReference(reference.capture(), overlayLabels), isOverlayText,
                             20, 12);
    }();
    return reader;
}

std::vector<std::string> programEnvironment() {
    std::vector<std::string> environment;
    if (std::string(PROGRAM_PRELOAD).size() > 0)
        environment.push_back("LD_PRELOAD=" PROGRAM_PRELOAD);
    return environment;
}

void endSession(std::unique_ptr<AppSession>& app) {
    if (!app)
        return;
    const bool failed = ::testing::Test::HasFailure();
    if (failed) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string directory = CAPTURE_DIRECTORY;
        std::filesystem::create_directories(directory);
        const std::string path =
            directory + "/" + test->test_suite_name() + "." + test->name() + ".png";
        if (savePng(app->lastCapture(), path))
            std::cerr << "last capture: " << path << "\n";
    }
    if (app->running()) {
        app->tapKey(XK_Escape);
        const auto status = app->waitForExit(20s);
        EXPECT_TRUE(status && status->cleanExit())
            << "after Escape: " << (status ? status->describe() : "still running");
    }
    const std::string output = app->programOutput();
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    if (::testing::Test::HasFailure())
        std::cerr << "the program said:\n" << output << "\n";
    app.reset();
}

void DreadmoorWindowTest::SetUp() {
    app_ = std::make_unique<AppSession>(DREADMOOR_PROGRAM, dreadmoorTitle, Lines{},
                                        programEnvironment());
}

void DreadmoorWindowTest::TearDown() {
    endSession(app_);
}

Point DreadmoorWindowTest::aimAt(const Image& image, const Square& agent,
                                 std::chrono::steady_clock::time_point seen) {
    // Lead the agent along its heading line by the distance it may have walked since the
    // capture, but by no more than 4 pixels: an agent that stands still is then still hit,
    // since a click counts within 5 pixels of its centre.
    const double speed = agent.colour == AgentColour::zombie ? 20.0 : 45.0;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - seen).count() + 0.01;
    const double lead = std::min(4.0, speed * elapsed);
    const HeadingTip tip = headingTip(image, agent);
    return {agent.centre.x + static_cast<int>(std::lround(tip.dx * lead)),
            agent.centre.y + static_cast<int>(std::lround(tip.dy * lead))};
}

Lines DreadmoorWindowTest::selectAgent(AgentColour colour) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto seen = std::chrono::steady_clock::now();
        const Image image = app().capture();
        for (const Square& agent : loneSquares(image, colour)) {
            if (!clearOfOverlay(agent.centre))
                continue;
            app().click(Button::left, aimAt(image, agent, seen));
            // An agent crossing the corner can blur a line for a moment: wait for a clear read.
            Lines lines;
            app().waitForPicture(
                [&](const Image& now) {
                    lines = overlayReader().read(now);
                    return !lines.empty() &&
                           std::find(lines.begin(), lines.end(), "?") == lines.end();
                },
                1s);
            if (!lines.empty())
                return lines;
            break;  // missed it: look again
        }
        std::this_thread::sleep_for(50ms);
    }
    return {};
}

std::optional<Drag> DreadmoorWindowTest::dragAgentTo(AgentColour colour, Point to) {
    const double speed = colour == AgentColour::zombie ? 20.0 : 45.0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto seen = std::chrono::steady_clock::now();
        const Image image = app().capture();
        for (const Square& agent : loneSquares(image, colour)) {
            if (std::hypot(agent.centre.x - to.x, agent.centre.y - to.y) < 100)
                continue;
            app().drag(Button::right, aimAt(image, agent, seen), to);
            const auto released = std::chrono::steady_clock::now();
            // A miss moves nothing; a hit puts the agent at `to`, from where it walks on at its
            // own speed: the picture may show it that far away by the time it is taken.
            std::optional<Drag> drag;
            app().waitForPicture(
                [&](const Image& now) {
                    const std::chrono::duration<double> since =
                        std::chrono::steady_clock::now() - released;
                    const double allowance = 1.5 + speed * since.count();
                    if (const auto landed = squareNear(now, colour, to, 12);
                        landed &&
                        std::hypot(landed->centre.x - to.x, landed->centre.y - to.y) <= allowance)
                        drag = Drag{agent.centre, *landed, allowance, now};
                    return drag.has_value();
                },
                500ms);
            if (drag)
                return drag;
            break;
        }
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}
