#include <imgui.h>

#include "tools/view/PanelBackends.h"
#include "tools/view/Panels.h"
#include "tools/view/Playback.h"
#include "tools/view/TimeJump.h"

void drawControlsPanel(Playback& playback, const TimeJump* jump, const PanelActions& actions,
                       bool* open) {
    ImGui::SetNextWindowPos(ImVec2(440, 70), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300, 170), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Controls (o)", open)) {
        notePanelWindow();
        ImGui::End();
        return;
    }
    notePanelWindow();
    if (ImGui::Button(playback.paused() ? "Resume" : "Pause"))
        playback.togglePause();
    ImGui::SameLine();
    ImGui::BeginDisabled(!playback.paused());
    if (ImGui::Button("Step"))
        playback.stepWhilePaused();
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Slower"))
        playback.slower();
    ImGui::SameLine();
    if (ImGui::Button("Faster"))
        playback.faster();
    ImGui::SameLine();
    if (ImGui::Button("Save"))
        actions.save();
    ImGui::Text("%.2f s, step %lld", playback.run().time(), playback.run().steps());

    static double target = 10.0;
    ImGui::SetNextItemWidth(120.0f);
    ImGui::InputDouble("s##jump", &target, 0.0, 0.0, "%.3f");
    ImGui::SameLine();
    ImGui::BeginDisabled(jump != nullptr);
    if (ImGui::Button("Jump to this time"))
        actions.jumpTo(target);
    ImGui::EndDisabled();
    if (jump != nullptr) {
        ImGui::ProgressBar(static_cast<float>(jump->progress()));
        ImGui::Text("computing step %lld from the start", jump->targetStep());
    }
    ImGui::End();
}
