#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/view/PanelBackends.h"
#include "tools/view/Panels.h"
#include "tools/view/RunHistory.h"

namespace {

struct Series {
    const char* label;
    ImU32 colour;
    double RunHistory::Point::*value;
};

// The field's colours, lightened where they would be hard to see on the panel's dark grey.
const Series series[] = {
    {"humans 0:", IM_COL32(90, 120, 255, 255), &RunHistory::Point::humans0},
    {"humans 1:", IM_COL32(255, 0, 255, 255), &RunHistory::Point::humans1},
    {"zombies:", IM_COL32(0, 255, 0, 255), &RunHistory::Point::zombies},
    {"dead to rise:", IM_COL32(255, 60, 60, 255), &RunHistory::Point::deadAwaitingRising}};

constexpr double shortestSpan = 10.0;

}  // namespace

void drawChartPanel(const RunHistory& history, bool* open) {
    ImGui::SetNextWindowPos(ImVec2(10, 70), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 260), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Chart (c)", open)) {
        notePanelWindow();
        ImGui::End();
        return;
    }
    notePanelWindow();
    const auto& points = history.points();
    const bool logScale = history.spansDecades();
    double largest = 1.0;
    for (const RunHistory::Point& p : points)
        for (const Series& s : series)
            largest = std::max(largest, p.*(s.value));
    const double start = points.empty() ? 0.0 : points.front().time;
    // The time axis starts ten seconds long, so that a young run's lines grow along it.
    const double end =
        points.empty() ? start + shortestSpan : std::max(points.back().time, start + shortestSpan);
    for (const Series& s : series) {
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(s.colour), "%s %.0f", s.label,
                           points.empty() ? 0.0 : points.back().*(s.value));
        ImGui::SameLine();
    }
    ImGui::NewLine();
    ImGui::Text("%s, %.0f at the top; %.2f s to %.2f s", logScale ? "log scale" : "linear", largest,
                start, end);

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    const ImVec2 size(std::max(room.x, 50.0f), std::max(room.y, 50.0f));
    ImGui::InvisibleButton("plot", size);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Crisp lines: each series keeps its own colour to the pixel where it is drawn.
    const ImDrawListFlags flags = draw->Flags;
    draw->Flags &= ~(ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedLinesUseTex);
    const ImVec2 corner(origin.x + size.x, origin.y + size.y);
    draw->AddRect(origin, corner, IM_COL32(120, 120, 120, 255));
    auto height = [&](double value) {
        const double top = logScale ? std::log10(largest + 1.0) : largest;
        const double at = logScale ? std::log10(value + 1.0) : value;
        return corner.y - static_cast<float>(at / top) * (size.y - 2.0f) - 1.0f;
    };
    auto across = [&](double time) {
        return origin.x + 1.0f +
               static_cast<float>((time - start) / (end - start)) * (size.x - 2.0f);
    };
    for (const Series& s : series) {
        ImVec2 previous;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const ImVec2 here(across(points[i].time), height(points[i].*(s.value)));
            if (i > 0)
                draw->AddLine(previous, here, s.colour, 2.0f);
            previous = here;
        }
    }
    const Outcome& outcome = history.outcome();
    if (outcome.winner != Winner::undecided && outcome.time >= start && outcome.time <= end) {
        const float x = across(outcome.time);
        draw->AddLine(ImVec2(x, origin.y), ImVec2(x, corner.y), IM_COL32(255, 255, 255, 255));
        char label[64];
        std::snprintf(label, sizeof label, "%s won at %.2f s", winnerName(outcome.winner),
                      outcome.time);
        draw->AddText(ImVec2(std::min(x + 4.0f, corner.x - 150.0f), origin.y + 4.0f),
                      IM_COL32(255, 255, 255, 255), label);
    }
    draw->Flags = flags;
    ImGui::End();
}
