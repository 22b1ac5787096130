#include "tools/view/PanelBackends.h"

#include <imgui.h>
#include <imgui_impl_glut.h>
#include <imgui_impl_opengl2.h>

#include <vector>

#include "tools/view/PanelInput.h"

namespace {

struct Area {
    float left, top, right, bottom;
};
std::vector<Area> drawnPanels;   // the last frame's
std::vector<Area> comingPanels;  // this frame's, so far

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
    // Before the frame begins: ImGui takes the modifiers as they stand then for all of it.
    passWaitingInput();
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplGLUT_NewFrame();  // which begins ImGui's frame
    frameSawInput();
    comingPanels.clear();
}

void notePanelWindow() {
    const ImVec2 at = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    comingPanels.push_back({at.x, at.y, at.x + size.x, at.y + size.y});
}

bool overPanel(int x, int y) {
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    for (const Area& a : drawnPanels) {
        if (fx >= a.left && fx < a.right && fy >= a.top && fy < a.bottom)
            return true;
    }
    return false;
}

void endPanels() {
    drawnPanels.swap(comingPanels);
    ImGui::Render();
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}
