#include <imgui.h>

#include "agents/Agent.h"
#include "agents/Human.h"
#include "agents/World.h"
#include "agents/Zombie.h"
#include "tools/view/PanelBackends.h"
#include "tools/view/Panels.h"

namespace {

// Its place in the world's list, or -1.
long long placeOf(const World& world, const Agent* agent) {
    long long place = 0;
    for (const Agent* a : world) {
        if (a == agent)
            return place;
        ++place;
    }
    return -1;
}

void vectorRow(const char* name, const Vector3& v) {
    ImGui::Text("%-10s %.9g %.9g %.9g", name, static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
}

void numberRow(const char* name, float value) {
    ImGui::Text("%-10s %.9g", name, static_cast<double>(value));
}

}  // namespace

void drawInspectorPanel(const World& world, const Agent* selected, bool* open) {
    ImGui::SetNextWindowPos(ImVec2(750, 70), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(264, 340), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Inspector (i)", open)) {
        notePanelWindow();
        ImGui::End();
        return;
    }
    notePanelWindow();
    if (selected == nullptr) {
        ImGui::TextWrapped("Click an agent to inspect it.");
        ImGui::End();
        return;
    }
    const auto* human = dynamic_cast<const Human*>(selected);
    const auto* zombie = dynamic_cast<const Zombie*>(selected);
    ImGui::Text("%-10s %s", "class", human != nullptr ? "human" : "zombie");
    ImGui::Text("%-10s %lld", "place", placeOf(world, selected));
    ImGui::Text("%-10s %d", "kind", static_cast<int>(selected->kind));
    ImGui::Text("%-10s %s", "alive", selected->alive ? "yes" : "no");
    ImGui::Text("%-10s %s", "fleeing", selected->fleeing ? "yes" : "no");
    if (selected->target == nullptr)
        ImGui::Text("%-10s none", "target");
    else
        ImGui::Text("%-10s %lld", "target", placeOf(world, selected->target));
    vectorRow("position", selected->position);
    vectorRow("heading", selected->heading);
    vectorRow("colour", selected->colour);
    numberRow("timer", selected->timer);
    numberRow("health", selected->health);
    numberRow("speed", selected->speed);
    numberRow("strength", selected->strength);
    if (human != nullptr) {
        ImGui::Text("%-10s %d", "gender", human->gender);
        numberRow("courage", human->courage);
        numberRow("hornyness", human->hornyness);
    }
    if (zombie != nullptr)
        numberRow("hunger", zombie->hunger);
    ImGui::End();
}
