#pragma once

#include <functional>

class Agent;
class Playback;
class RunHistory;
class TimeJump;
class World;

// What the control panel's buttons ask of the viewer.
struct PanelActions {
    std::function<void()> save;
    std::function<void(double seconds)> jumpTo;
};

// Which panels are shown; each toggled by its key.
struct PanelsShown {
    bool chart = false;       // c
    bool controls = false;    // o
    bool inspector = false;   // i
    bool parameters = false;  // p
    bool any() const { return chart || controls || inspector || parameters; }
};

// The live chart of the run's populations over simulated time.
void drawChartPanel(const RunHistory& history, bool* open);
// Pause, step, speed, save, and the jump to a simulated time with its progress.
void drawControlsPanel(Playback& playback, const TimeJump* jump, const PanelActions& actions,
                       bool* open);
// Every field of the selected agent, its place in the list and its target's.
void drawInspectorPanel(const World& world, const Agent* selected, bool* open);
// Every model parameter, editable: a change forks the run from its step.
void drawParametersPanel(Playback& playback, bool* open);
