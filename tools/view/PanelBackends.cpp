#include "tools/view/PanelBackends.h"

#include <GL/freeglut.h>
#include <imgui.h>
#include <imgui_impl_glut.h>
#include <imgui_impl_opengl2.h>

#include <vector>

namespace {

struct Area {
    float left, top, right, bottom;
};
std::vector<Area> drawnPanels;   // the last frame's
std::vector<Area> comingPanels;  // this frame's, so far

bool overPanel(int x, int y) {
    for (const Area& a : drawnPanels) {
        if (x >= a.left && x < a.right && y >= a.top && y < a.bottom)
            return true;
    }
    return false;
}

// X reports the wheel as buttons 4 and 5, which GLUT numbers from 0.
constexpr int wheelUp = 3;
constexpr int wheelDown = 4;

}  // namespace

void startPanels() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini left in the user's folder
    ImGui::StyleColorsDark();
    ImGui_ImplGLUT_Init();
    ImGui_ImplOpenGL2_Init();
}

void beginPanels() {
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplGLUT_NewFrame();  // which begins ImGui's frame
    comingPanels.clear();
}

void notePanelWindow() {
    const ImVec2 at = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    comingPanels.push_back({at.x, at.y, at.x + size.x, at.y + size.y});
}

void endPanels() {
    drawnPanels.swap(comingPanels);
    ImGui::Render();
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

bool panelsTakeMouse(int button, int state, int x, int y) {
    if (button == wheelUp || button == wheelDown) {
        if (state == GLUT_DOWN)
            ImGui_ImplGLUT_MotionFunc(x, y);
        const bool over = overPanel(x, y);
        if (over && state == GLUT_DOWN)
            ImGui_ImplGLUT_MouseWheelFunc(0, button == wheelUp ? 1 : -1, x, y);
        return over;
    }
    ImGui_ImplGLUT_MouseFunc(button, state, x, y);
    // A release ends what the press began, on the panels or on the field.
    return state == GLUT_DOWN && overPanel(x, y);
}

bool panelsTakeMotion(int x, int y) {
    ImGui_ImplGLUT_MotionFunc(x, y);
    return ImGui::IsAnyItemActive();
}

bool panelsTakeKey(unsigned char key, int x, int y) {
    ImGui_ImplGLUT_KeyboardFunc(key, x, y);
    return ImGui::GetIO().WantTextInput;
}

void panelsKeyUp(unsigned char key, int x, int y) {
    ImGui_ImplGLUT_KeyboardUpFunc(key, x, y);
}

bool panelsTakeSpecialKey(int key, int x, int y) {
    ImGui_ImplGLUT_SpecialFunc(key, x, y);
    return ImGui::GetIO().WantTextInput;
}

void panelsSpecialKeyUp(int key, int x, int y) {
    ImGui_ImplGLUT_SpecialUpFunc(key, x, y);
}

void panelsReshape(int width, int height) {
    ImGui_ImplGLUT_ReshapeFunc(width, height);
}
