// A long burst of everything a restless user might do, except Escape: keys, special keys,
// all mouse buttons, clicks and drags anywhere (also off the window). The program must keep
// running and drawing; the fixture then ends it with Escape and requires a clean exit, so under
// the sanitizers any memory error, undefined behaviour or leak fails this test.
#include <random>
#include <thread>

#include "tests/window/DreadmoorWindow.h"

namespace {

class InputStormTest : public DreadmoorWindowTest {};

// No Escape, and no modifier keys: Control with '[' would type an Escape too.
const unsigned long stormKeys[] = {
    XK_a,      XK_z,   XK_q,       XK_space,     XK_Return, XK_Tab,  XK_BackSpace,
    XK_Delete, XK_1,   XK_0,       XK_minus,     XK_period, XK_F1,   XK_F2,
    XK_F5,     XK_F11, XK_F12,     XK_Up,        XK_Down,   XK_Left, XK_Right,
    XK_Home,   XK_End, XK_Page_Up, XK_Page_Down, XK_Insert, XK_Menu, XK_Pause};
const Button stormButtons[] = {Button::left, Button::middle, Button::right, Button::wheelUp,
                               Button::wheelDown};

TEST_F(InputStormTest, SecondsOfRandomInputLeaveItRunning) {
    std::mt19937 random(20261212);  // fixed: a failure can be replayed
    std::uniform_int_distribution<int> x(0, 1279), y(0, 1023), action(0, 9);
    std::uniform_int_distribution<std::size_t> key(0, std::size(stormKeys) - 1);
    std::uniform_int_distribution<std::size_t> button(0, std::size(stormButtons) - 1);
    const auto end = std::chrono::steady_clock::now() + 5s;
    int events = 0;
    while (std::chrono::steady_clock::now() < end) {
        const Point p{x(random), y(random)};
        switch (action(random)) {
            case 0:
            case 1:
            case 2:
                app().tapKey(stormKeys[key(random)]);
                break;
            case 3: {  // a key held while the mouse does something
                const unsigned long k = stormKeys[key(random)];
                app().keyDown(k);
                app().click(stormButtons[button(random)], p);
                app().keyUp(k);
                break;
            }
            case 4:
            case 5:
                app().click(stormButtons[button(random)], p);
                break;
            case 6:
            case 7:
                app().drag(stormButtons[button(random)], p, {x(random), y(random)}, 4);
                break;
            case 8:
                app().moveMouse(p);
                break;
            default: {  // several buttons down at once, released in another order
                app().press(Button::right, p);
                app().press(Button::left, p);
                app().release(Button::right, {x(random), y(random)});
                app().release(Button::left, p);
                break;
            }
        }
        ++events;
        if (events % 50 == 0) {
            ASSERT_TRUE(app().running()) << "ended after " << events << " events";
        }
        std::this_thread::sleep_for(2ms);
    }
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(app().running());
    const Image before = app().capture();
    EXPECT_TRUE(app().waitForPicture([&](const Image& now) { return now != before; }, 2s))
        << "no longer drawing";
}

}  // namespace
