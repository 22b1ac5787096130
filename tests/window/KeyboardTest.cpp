// Escape ends the program cleanly; every other key leaves it running.
#include <thread>

#include "tests/window/DreadmoorWindow.h"

namespace {

class KeyboardTest : public DreadmoorWindowTest {};

TEST_F(KeyboardTest, EscapeEndsTheProgramWithStatusZeroWithinASecond) {
    app().tapKey(XK_Escape);
    const auto status = app().waitForExit(1s);
    ASSERT_TRUE(status) << "still running a second after Escape";
    EXPECT_TRUE(status->cleanExit()) << status->describe();
}

TEST_F(KeyboardTest, OtherKeysLeaveItRunning) {
    for (int key : {XK_a,   XK_q,         XK_x,      XK_Q,   XK_1,         XK_space,  XK_Return,
                    XK_Tab, XK_BackSpace, XK_Delete, XK_F1,  XK_F4,        XK_F10,    XK_F12,
                    XK_Up,  XK_Left,      XK_Home,   XK_End, XK_Page_Down, XK_Insert, XK_Shift_L}) {
        app().tapKey(static_cast<unsigned long>(key));
    }
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(app().running());
    // And it still draws: the agents keep moving.
    const Image before = app().capture();
    EXPECT_TRUE(app().waitForPicture([&](const Image& now) { return now != before; }, 2s));
}

}  // namespace
