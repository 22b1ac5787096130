#include "tools/view/ViewerWindow.h"

#include <GL/freeglut.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "agents/Canvas.h"
#include "agents/Passes.h"
#include "agents/World.h"
#include "agents/Zombie.h"
#include "app/Globals.h"
#include "app/RendererLimit.h"
#include "app/StatusOverlay.h"
#include "app/Window.h"
#include "platform/Clock.h"
#include "platform/MessageText.h"
#include "platform/StopSignals.h"
#include "state/RunState.h"
#include "state/StateFile.h"
#include "tools/view/ArrayCanvas.h"
#include "tools/view/FieldDrawing.h"
#include "tools/view/FieldExtent.h"
#include "tools/view/FieldView.h"
#include "tools/view/FrameCapture.h"
#include "tools/view/PanelBackends.h"
#include "tools/view/PanelInput.h"
#include "tools/view/Panels.h"
#include "tools/view/RunHistory.h"
#include "tools/view/StatusStrip.h"
#include "tools/view/TimeJump.h"
#include "tools/view/ViewerPointer.h"

namespace {

constexpr unsigned char escapeKey = 27;
// A frame steps for at most this long (the fastest speed for all of it), so that the window
// still answers.
constexpr std::uint32_t frameMilliseconds = 30;

struct Viewer {
    std::unique_ptr<Playback> playback;
    std::string saveDirectory;
    TimeJump::Origin origin;
    std::unique_ptr<TimeJump> jump;  // while one is computed
    RunHistory history;
    PanelsShown panels;
    FieldView view;
    ViewerPointer pointer{view};
    ArrayCanvas canvas;
    bool legend = true;
    int stripTop = windowHeight;  // the status strip's top row in the last frame
    std::uint32_t lastFrame = millisecondClock();
    std::unique_ptr<FrameRecorder> recorder;
    Picture recorded;  // its memory is reused from frame to frame
    bool colourByGeneration = false;
};

// Static, so that the exit on Escape releases the run.
std::unique_ptr<Viewer> viewer;

void save() {
    const SimulationRun& run = viewer->playback->run();
    const std::string path = viewer->saveDirectory + "/dreadmoor-view-seed" +
                             std::to_string(run.config().seed) + "-step" +
                             std::to_string(run.steps()) + ".state";
    // The name is the viewer's own, in a folder others may write to: a link planted under it
    // is replaced, never written through.
    const Problem problem = saveStateFile(path, stateOf(run), AtLink::replace);
    if (!problem) {
        std::fprintf(stderr, "dreadmoor-view: saved step %lld to %s\n", run.steps(),
                     printable(path).c_str());
    } else {
        std::fprintf(stderr, "dreadmoor-view: %s\n", printable(problem.text()).c_str());
    }
}

// A recording that fails is said once and given up; the run goes on on the screen.
void record() {
    if (!viewer->recorder)
        return;
    readDrawnFrame(windowWidth, windowHeight, viewer->recorded);
    const std::string problem = viewer->recorder->add(viewer->recorded);
    if (!problem.empty()) {
        std::fprintf(stderr, "dreadmoor-view: %s; recording stopped\n", printable(problem).c_str());
        viewer->recorder.reset();
    }
}

// Puts a video under its name; false, having said why, when it cannot.
bool finishRecording() {
    if (!viewer->recorder)
        return true;
    const std::string problem = viewer->recorder->finish();
    viewer->recorder.reset();
    if (!problem.empty())
        std::fprintf(stderr, "dreadmoor-view: %s\n", printable(problem).c_str());
    return problem.empty();
}

void quit() {
    std::exit(finishRecording() ? 0 : 1);
}

// The jumped-to run takes the old one's place once computed; what pointed into the old one
// lets go.
void advanceJump(const std::function<bool()>& outOfTime) {
    if (!viewer->jump->advance(outOfTime))
        return;
    selectedAgent = nullptr;
    draggedAgent = nullptr;
    TimeJump::Jumped jumped = viewer->jump->take();
    viewer->playback->replaceRun(std::move(jumped.run), std::move(jumped.lineage));
    viewer->history = std::move(jumped.history);
    viewer->jump.reset();
}

void drawPanels() {
    beginPanels();
    PanelsShown& shown = viewer->panels;
    Playback& playback = *viewer->playback;
    if (shown.chart)
        drawChartPanel(viewer->history, &shown.chart);
    if (shown.controls) {
        const PanelActions actions{save, [](double seconds) {
                                       viewer->jump =
                                           std::make_unique<TimeJump>(viewer->origin, seconds);
                                   }};
        drawControlsPanel(playback, viewer->jump.get(), actions, &shown.controls);
    }
    if (shown.inspector)
        drawInspectorPanel(playback.run().world(), selectedAgent, &shown.inspector);
    if (shown.parameters)
        drawParametersPanel(playback, &shown.parameters);
    endPanels();
}

// The world as drawPass draws it, but with the living zombies of known generation in their
// generation's colour.
void drawByGeneration(const World& world, const EpidemicTally& lineage) {
    std::uint32_t place = 0;
    for (Agent* agent : world) {
        const int generation = lineage.generationOf(place++);
        if (agent->alive && agent->kind == zombieKind && generation >= 0)
            agent->drawAs(generationColour(generation));
        else if (agent->alive || agent->kind == humanKind)
            agent->draw();
    }
}

// The selected zombie's place in the list, or -1 where no zombie is selected.
std::int64_t selectedZombie(const World& world) {
    std::int64_t place = 0;
    for (const Agent* agent : world) {
        if (agent == selectedAgent)
            return dynamic_cast<const Zombie*>(agent) != nullptr ? place : -1;
        ++place;
    }
    return -1;
}

// In field coordinates: a line from the selected zombie to its infector (orange) and to each
// of its victims (red) where they lie.
void drawSelectedLineageLines(const World& world, const EpidemicTally& lineage) {
    const std::int64_t place = selectedZombie(world);
    Canvas* canvas = currentCanvas();
    if (place < 0 || canvas == nullptr)
        return;
    const std::vector<const Agent*> places(world.begin(), world.end());
    const auto lineTo = [&](std::int64_t other, const Vector3& colour) {
        if (other < 0 || static_cast<std::size_t>(other) >= places.size())
            return;
        canvas->setColour(colour);
        canvas->line(selectedAgent->position, places[static_cast<std::size_t>(other)]->position);
    };
    const auto zombie = static_cast<std::uint32_t>(place);
    if (lineage.generationOf(zombie) > 0)
        lineTo(lineage.infectorOf(zombie), Vector3(1.0f, 0.6f, 0.0f));
    for (const std::uint32_t victim : lineage.victimsOf(zombie))
        lineTo(victim, Vector3(1.0f, 0.2f, 0.2f));
}

// Below the selected zombie's values: its place, generation, infector and victims.
void drawSelectedLineageText(const World& world, const EpidemicTally& lineage) {
    const std::int64_t place = selectedZombie(world);
    if (place < 0)
        return;
    glColor3f(1.0f, 1.0f, 1.0f);
    // A blank line apart from the values: the values end at the first empty line.
    int baseline = overlayFirstBaseline + 4 * overlayLineSpacing;
    for (const std::string& line : lineageLines(lineage, static_cast<std::uint32_t>(place))) {
        drawText(10, baseline, line);
        baseline += overlayLineSpacing;
    }
}

// A cyan frame around the selected agent, a colour no agent has, so that the agent the
// overlay and the inspector speak of can be found in a crowd.
void drawSelectionMarker() {
    Canvas* canvas = currentCanvas();
    if (selectedAgent == nullptr || canvas == nullptr)
        return;
    const Vector3& at = selectedAgent->position;
    constexpr float half = 9.0f;
    const Vector3 corners[] = {Vector3(at.x - half, at.y - half, at.z),
                               Vector3(at.x + half, at.y - half, at.z),
                               Vector3(at.x + half, at.y + half, at.z),
                               Vector3(at.x - half, at.y + half, at.z)};
    canvas->setColour(Vector3(0.0f, 1.0f, 1.0f));
    for (std::size_t i = 0; i < 4; ++i)
        canvas->line(corners[i], corners[(i + 1) % 4]);
}

void drawAgents(const World& world, const EpidemicTally& lineage) {
    if (viewer->colourByGeneration)
        drawByGeneration(world, lineage);
    else
        drawPass(world);
    drawSelectedLineageLines(world, lineage);
    drawSelectionMarker();
}

void viewerFrame() {
    // Ctrl-C or a kill while recording: the video is finished first.
    if (stopRequested()) {
        finishRecording();
        endByStopSignal();
    }
    Playback& playback = *viewer->playback;
    const std::uint32_t start = millisecondClock();
    const double wallSeconds = secondsBetween(viewer->lastFrame, start);
    viewer->lastFrame = start;
    const auto outOfTime = [start] { return millisecondClock() - start >= frameMilliseconds; };
    if (viewer->jump)
        advanceJump(outOfTime);
    else
        playback.advanceFrame(wallSeconds, outOfTime);
    viewer->history.observe(playback.run());
    if (!clearWindowWithinLimit())
        return;
    glEnable(GL_BLEND);
    const World& world = playback.run().world();
    drawFieldWith(viewer->view, viewer->canvas, [&] { drawAgents(world, playback.lineage()); });
    drawStatusOverlay();
    drawSelectedLineageText(world, playback.lineage());
    std::string status = playback.statusLine();
    if (viewer->jump)
        status = "jumping to step " + std::to_string(viewer->jump->targetStep()) + ", " +
                 std::to_string(static_cast<int>(viewer->jump->progress() * 100.0)) + "%  " +
                 status;
    viewer->stripTop = drawStatusStrip(windowWidth, windowHeight, status, viewer->legend,
                                       viewer->colourByGeneration);
    drawPanels();
    record();
    glutSwapBuffers();
}

void viewerMouse(int button, int state, int x, int y) {
    if (!panelsTakeMouse(button, state, x, y))
        viewer->pointer.button(viewer->playback->run().world(), button, state, x, y);
}

void viewerMotion(int x, int y) {
    if (!panelsTakeMotion(x, y))
        viewer->pointer.motion(x, y);
}

void viewerPassiveMotion(int x, int y) {
    panelsTakeMotion(x, y);
}

void viewerReshape(int width, int height) {
    reshape(width, height);
    panelsReshape(windowWidth, windowHeight);
}

void fitField() {
    const SimulationRun& run = viewer->playback->run();
    viewer->view.fit(fieldExtent(run.world(), run.config().width, run.config().height), windowWidth,
                     viewer->stripTop);
}

void viewerKey(unsigned char key, int x, int y) {
    if (panelsTakeKey(key, x, y))
        return;
    Playback& playback = *viewer->playback;
    PanelsShown& panels = viewer->panels;
    switch (key) {
        case escapeKey:
            quit();
            break;
        case ' ':
            playback.togglePause();
            break;
        case '+':
        case '=':
            playback.faster();
            break;
        case '-':
            playback.slower();
            break;
        case 's':
            save();
            break;
        case 'f':
            fitField();
            break;
        case 'l':
            viewer->legend = !viewer->legend;
            break;
        case 'c':
            panels.chart = !panels.chart;
            break;
        case 'o':
            panels.controls = !panels.controls;
            break;
        case 'i':
            panels.inspector = !panels.inspector;
            break;
        case 'p':
            panels.parameters = !panels.parameters;
            break;
        case 'g':
            viewer->colourByGeneration = !viewer->colourByGeneration;
            break;
        default:
            break;
    }
}

void viewerSpecialKey(int key, int x, int y) {
    if (panelsTakeSpecialKey(key, x, y))
        return;
    if (key == GLUT_KEY_RIGHT)
        viewer->playback->stepWhilePaused();
}

// freeglut's fatal errors come while it opens the window: no display, one gone since it was
// named, one without OpenGL. Left to itself, freeglut says so in its own words and ends the
// program with status 1; they are the viewer's bad input, one line and status 2. freeglut
// carries on when this returns, so it does not.
void windowCannotOpen(const char* format, va_list arguments) {
    char reason[512];
    std::vsnprintf(reason, sizeof reason, format, arguments);
    const char* name = std::getenv("DISPLAY");
    const std::string display =
        name != nullptr && *name != '\0' ? printable(name) : std::string("(DISPLAY is not set)");
    const char* noDisplay = "failed to open display";
    if (std::strncmp(reason, noDisplay, std::strlen(noDisplay)) == 0)
        std::fprintf(stderr, "dreadmoor-view: cannot open the display %s\n", display.c_str());
    else
        std::fprintf(stderr, "dreadmoor-view: cannot open a window on the display %s: %s\n",
                     display.c_str(), printable(reason).c_str());
    std::exit(2);
}

}  // namespace

void runViewerWindow(int argc, char** argv, ViewerSetup setup) {
    viewer = std::make_unique<Viewer>();
    viewer->playback = std::move(setup.playback);
    viewer->saveDirectory = setup.saveDirectory;
    viewer->recorder = std::move(setup.recorder);
    if (viewer->recorder)
        installStopHandlers();
    viewer->origin = std::move(setup.origin);
    glutInitErrorFunc(windowCannotOpen);
    openWindow(argc, argv, "Dreadmoor viewer");
    startPanels();
    glutDisplayFunc(viewerFrame);
    glutIdleFunc(viewerFrame);
    glutReshapeFunc(viewerReshape);
    glutMouseFunc(viewerMouse);
    glutMotionFunc(viewerMotion);
    glutPassiveMotionFunc(viewerPassiveMotion);
    glutKeyboardFunc(viewerKey);
    glutKeyboardUpFunc(panelsKeyUp);
    glutSpecialFunc(viewerSpecialKey);
    glutSpecialUpFunc(panelsSpecialKeyUp);
    glutMainLoop();
}
