#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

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

// Room for the axes' numbers, in pixels: left of the plot and below it.
constexpr float yLabelRoom = 40.0f;
constexpr float xLabelRoom = 16.0f;

// A round step between ticks, 1, 2 or 5 times a power of ten, for about five over span.
double tickStep(double span) {
    const double rough = span / 5.0;
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double step : {1.0, 2.0, 5.0}) {
        if (step * decade >= rough)
            return step * decade;
    }
    return 10.0 * decade;
}

std::string tickText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, value >= 1e5 ? "%.0e" : "%g", value);
    return text;
}

// The counts at which the y axis has a tick: round steps, or on a log scale 0 and the powers
// of ten.
std::vector<double> yTicks(double largest, bool logScale) {
    std::vector<double> ticks = {0.0};
    if (logScale) {
        for (double value = 1.0; value <= largest; value *= 10.0)
            ticks.push_back(value);
        return ticks;
    }
    const double step = tickStep(largest);
    for (double value = step; value <= largest * (1.0 + 1e-9); value += step)
        ticks.push_back(value);
    return ticks;
}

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
    ImGui::Text("agents%s against simulated time (s)", logScale ? ", on a log scale," : "");

    const ImVec2 panel = ImGui::GetCursorScreenPos();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    const ImVec2 whole(std::max(room.x, 50.0f + yLabelRoom), std::max(room.y, 50.0f + xLabelRoom));
    ImGui::InvisibleButton("plot", whole);
    const ImVec2 origin(panel.x + yLabelRoom, panel.y);
    const ImVec2 size(whole.x - yLabelRoom, whole.y - xLabelRoom);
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
    const ImU32 tickColour = IM_COL32(160, 160, 160, 255);
    for (const double value : yTicks(largest, logScale)) {
        const float y = height(value);
        draw->AddLine(ImVec2(origin.x - 4.0f, y), ImVec2(origin.x, y), tickColour);
        const std::string text = tickText(value);
        const ImVec2 extent = ImGui::CalcTextSize(text.c_str());
        draw->AddText(ImVec2(origin.x - 6.0f - extent.x, y - extent.y / 2.0f), tickColour,
                      text.c_str());
    }
    const double step = tickStep(end - start);
    for (double time = std::ceil(start / step) * step; time <= end + 1e-9 * step; time += step) {
        const float x = across(time);
        draw->AddLine(ImVec2(x, corner.y), ImVec2(x, corner.y + 4.0f), tickColour);
        const std::string text = tickText(time);
        const ImVec2 extent = ImGui::CalcTextSize(text.c_str());
        draw->AddText(ImVec2(std::min(x - extent.x / 2.0f, corner.x - extent.x), corner.y + 3.0f),
                      tickColour, text.c_str());
    }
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
