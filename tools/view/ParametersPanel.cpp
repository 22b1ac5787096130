/*
 * Draws the parameter panel. Each model parameter from the table whose name contains the filter
 * text gets a float field showing the run's current value. A value confirmed with Enter is checked
 * first against its parameter's own range, then the whole changed set against modelParamProblem. A
 * value that passes and differs from the current one forks the playback; a refused one keeps its
 * message shown in red until some value is taken. The filter and the refusal are function statics,
 * so they persist across frames.
 */
#include <imgui.h>

#include <string>

#include "agents/ModelParamCheck.h"
#include "agents/ModelParamTable.h"
#include "tools/view/PanelBackends.h"
#include "tools/view/Panels.h"
#include "tools/view/Playback.h"

void drawParametersPanel(Playback& playback, bool* open) {
    ImGui::SetNextWindowPos(ImVec2(10, 340), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 360), ImGuiCond_FirstUseEver);
    // notePanelWindow and End run even when the window is collapsed, since ImGui needs End after
    // every Begin.
    if (!ImGui::Begin("Parameters (p)", open)) {
        notePanelWindow();
        ImGui::End();
        return;
    }
    notePanelWindow();
    // The refusal of the last value typed, until a value is taken.
    static std::string refusal;
    ImGui::TextWrapped("A value taken with Enter forks the run from its step.");
    // Only the parameters whose names hold what is typed here.
    static char filter[64] = "";
    ImGui::SetNextItemWidth(200.0f);
    ImGui::InputText("filter", filter, sizeof filter);
    if (!refusal.empty())
        ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f), "%s", refusal.c_str());
    // The parameters are held as they stood before this frame's fields, so each field compares
    // against those even after a fork earlier in the loop.
    const ModelParams params = playback.run().world().params();
    for (const ModelParamInfo& info : modelParamTable()) {
        // An empty filter matches every name, since finding an empty string yields position 0.
        if (std::string(info.name).find(filter) == std::string::npos)
            continue;
        float value = info.get(params);
        ImGui::SetNextItemWidth(110.0f);
        if (ImGui::InputFloat(info.name, &value, 0.0f, 0.0f, "%g",
                              ImGuiInputTextFlags_EnterReturnsTrue)) {
            ModelParams changed = params;
            info.set(changed, value);
            // The range is checked first, so only an in-range value reaches the check of the whole
            // set.
            const Problem problem =
                info.admits(value) ? modelParamProblem(changed)
                                   : std::string(info.name) + " must be in " + info.rangeText();
            // Entering the unchanged value again neither forks nor clears an earlier refusal.
            if (!problem && value != info.get(params)) {
                playback.fork(changed);
                refusal.clear();
            } else if (problem) {
                refusal = problem.text();
            }
        }
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s (%s), %s", info.meaning, info.unit, info.rangeText().c_str());
    }
    ImGui::End();
}
