#include "tools/view/PanelInput.h"

#include <GL/freeglut.h>
#include <imgui.h>
#include <imgui_impl_glut.h>

#include <deque>
#include <functional>

#include "tools/view/PanelBackends.h"

namespace {

// X reports the wheel as buttons 4 and 5, which GLUT numbers from 0.
constexpr int wheelUp = 3;
constexpr int wheelDown = 4;

struct Event {
    bool change;  // a button or key pressed or released
    std::function<void()> pass;
};
std::deque<Event> waiting;
bool changedSinceFrame = false;  // a change passed on that no frame has begun with yet

void submit(bool change, std::function<void()> pass) {
    if (waiting.empty() && !changedSinceFrame) {
        pass();
        changedSinceFrame = change;
    } else {
        waiting.push_back({change, std::move(pass)});
    }
}

// The backend's key handling, with the modifiers read when GLUT gave the key (GLUT answers
// them only inside its callbacks) rather than when the key is passed on.
void setModifiers(int modifiers) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = (modifiers & GLUT_ACTIVE_CTRL) != 0;
    io.KeyShift = (modifiers & GLUT_ACTIVE_SHIFT) != 0;
    io.KeyAlt = (modifiers & GLUT_ACTIVE_ALT) != 0;
}

// Letters are kept in both cases, and GLUT's Ctrl+A..Ctrl+Z (1..26) as the letters too.
void setCharacterKey(unsigned char c, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[c] = down;
    if (c >= 1 && c <= 26) {
        io.KeysDown[c - 1 + 'a'] = io.KeysDown[c - 1 + 'A'] = down;
    } else if (c >= 'a' && c <= 'z') {
        io.KeysDown[c - 'a' + 'A'] = down;
    } else if (c >= 'A' && c <= 'Z') {
        io.KeysDown[c - 'A' + 'a'] = down;
    }
}

void setSpecialKey(int key, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    if (key >= 0 && key + 256 < IM_ARRAYSIZE(io.KeysDown))
        io.KeysDown[key + 256] = down;
}

}  // namespace

void passWaitingInput() {
    while (!waiting.empty() && !changedSinceFrame) {
        Event event = std::move(waiting.front());
        waiting.pop_front();
        event.pass();
        changedSinceFrame = event.change;
    }
}

void frameSawInput() {
    changedSinceFrame = false;
}

bool panelsTakeMouse(int button, int state, int x, int y) {
    if (button == wheelUp || button == wheelDown) {
        const bool over = overPanel(x, y);
        if (over && state == GLUT_DOWN)
            submit(false,
                   [=] { ImGui_ImplGLUT_MouseWheelFunc(0, button == wheelUp ? 1 : -1, x, y); });
        return over;
    }
    submit(true, [=] { ImGui_ImplGLUT_MouseFunc(button, state, x, y); });
    // A release ends what the press began, on the panels or on the field.
    return state == GLUT_DOWN && overPanel(x, y);
}

bool panelsTakeMotion(int x, int y) {
    submit(false, [=] { ImGui_ImplGLUT_MotionFunc(x, y); });
    return ImGui::IsAnyItemActive();
}

bool panelsTakeKey(unsigned char key, int, int) {
    const int modifiers = glutGetModifiers();
    submit(true, [=] {
        if (key >= 32)
            ImGui::GetIO().AddInputCharacter(key);
        setCharacterKey(key, true);
        setModifiers(modifiers);
    });
    return ImGui::GetIO().WantTextInput;
}

void panelsKeyUp(unsigned char key, int, int) {
    submit(true, [=] { setCharacterKey(key, false); });
}

bool panelsTakeSpecialKey(int key, int, int) {
    const int modifiers = glutGetModifiers();
    submit(true, [=] {
        setSpecialKey(key, true);
        setModifiers(modifiers);
    });
    return ImGui::GetIO().WantTextInput;
}

void panelsSpecialKeyUp(int key, int, int) {
    submit(true, [=] { setSpecialKey(key, false); });
}

void panelsReshape(int width, int height) {
    ImGui_ImplGLUT_ReshapeFunc(width, height);
}
