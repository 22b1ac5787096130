// Draws each command-line argument as one line of text in the panels' font (Dear ImGui's
// default, white on black), the top of line i placed so that its baseline, taken as the top
// plus the font's ascent, is at 30 + 40 i, from x 10: the window tests learn from it what the
// panels' lines look like.
#include <GL/freeglut.h>
#include <imgui.h>
#include <imgui_impl_glut.h>
#include <imgui_impl_opengl2.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines;

void display() {
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplGLUT_NewFrame();
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const float ascent = std::round(ImGui::GetFont()->Ascent);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float top = 30.0f + 40.0f * static_cast<float>(i) - ascent;
        draw->AddText(ImVec2(10.0f, top), IM_COL32(255, 255, 255, 255), lines[i].c_str());
    }
    ImGui::Render();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    glutSwapBuffers();
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    lines.assign(argv + 1, argv + argc);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(400, 40 * static_cast<int>(lines.size()) + 20);
    glutCreateWindow("Dreadmoor panel font reference");
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplGLUT_Init();
    ImGui_ImplGLUT_InstallFuncs();
    ImGui_ImplOpenGL2_Init();
    glutDisplayFunc(display);
    glutIdleFunc(glutPostRedisplay);  // keeps drawing, so a capture never meets an empty window
    glutMainLoop();
    return 0;
}
