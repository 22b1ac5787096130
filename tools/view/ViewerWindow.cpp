#include "tools/view/ViewerWindow.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>

#include "app/Globals.h"
#include "app/RendererLimit.h"
#include "app/StatusOverlay.h"
#include "app/Window.h"
#include "platform/Clock.h"
#include "state/RunState.h"
#include "state/StateFile.h"
#include "tools/view/ArrayCanvas.h"
#include "tools/view/FieldDrawing.h"
#include "tools/view/FieldExtent.h"
#include "tools/view/FieldView.h"
#include "tools/view/FrameCapture.h"
#include "tools/view/StatusStrip.h"
#include "tools/view/ViewerPointer.h"

namespace {

constexpr unsigned char escapeKey = 27;
// A frame steps for at most this long (the fastest speed for all of it), so that the window
// still answers.
constexpr std::uint32_t frameMilliseconds = 30;

struct Viewer {
    std::unique_ptr<Playback> playback;
    std::string saveDirectory;
    FieldView view;
    ViewerPointer pointer{view};
    ArrayCanvas canvas;
    bool legend = true;
    int stripTop = windowHeight;  // the status strip's top row in the last frame
    std::uint32_t lastFrame = millisecondClock();
    std::unique_ptr<FrameRecorder> recorder;
    Picture recorded;  // its memory is reused from frame to frame
};

// Static, so that the exit on Escape releases the run.
std::unique_ptr<Viewer> viewer;

void save() {
    const SimulationRun& run = viewer->playback->run();
    const std::string path = viewer->saveDirectory + "/dreadmoor-view-seed" +
                             std::to_string(run.config().seed) + "-step" +
                             std::to_string(run.steps()) + ".state";
    const std::string problem = saveStateFile(path, stateOf(run));
    if (problem.empty()) {
        std::fprintf(stderr, "dreadmoor-view: saved step %lld to %s\n", run.steps(), path.c_str());
    } else {
        std::fprintf(stderr, "dreadmoor-view: %s\n", problem.c_str());
    }
}

// A recording that fails is said once and given up; the run goes on on the screen.
void record() {
    if (!viewer->recorder)
        return;
    readDrawnFrame(windowWidth, windowHeight, viewer->recorded);
    const std::string problem = viewer->recorder->add(viewer->recorded);
    if (!problem.empty()) {
        std::fprintf(stderr, "dreadmoor-view: %s; recording stopped\n", problem.c_str());
        viewer->recorder.reset();
    }
}

void viewerFrame() {
    Playback& playback = *viewer->playback;
    const std::uint32_t start = millisecondClock();
    const double wallSeconds = secondsBetween(viewer->lastFrame, start);
    viewer->lastFrame = start;
    playback.advanceFrame(wallSeconds,
                          [start] { return millisecondClock() - start >= frameMilliseconds; });
    if (!clearWindowWithinLimit())
        return;
    glEnable(GL_BLEND);
    drawField(playback.run().world(), viewer->view, viewer->canvas);
    drawStatusOverlay();
    viewer->stripTop =
        drawStatusStrip(windowWidth, windowHeight, playback.statusLine(), viewer->legend);
    record();
    glutSwapBuffers();
}

void quit() {
    std::string problem;
    if (viewer->recorder)
        problem = viewer->recorder->finish();
    if (!problem.empty())
        std::fprintf(stderr, "dreadmoor-view: %s\n", problem.c_str());
    std::exit(problem.empty() ? 0 : 1);
}

void viewerMouse(int button, int state, int x, int y) {
    viewer->pointer.button(viewer->playback->run().world(), button, state, x, y);
}

void viewerMotion(int x, int y) {
    viewer->pointer.motion(x, y);
}

void fitField() {
    const SimulationRun& run = viewer->playback->run();
    viewer->view.fit(fieldExtent(run.world(), run.config().width, run.config().height), windowWidth,
                     viewer->stripTop);
}

void viewerKey(unsigned char key, int, int) {
    Playback& playback = *viewer->playback;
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
        default:
            break;
    }
}

void viewerSpecialKey(int key, int, int) {
    if (key == GLUT_KEY_RIGHT)
        viewer->playback->stepWhilePaused();
}

}  // namespace

void runViewerWindow(int argc, char** argv, std::unique_ptr<Playback> shown,
                     const std::string& directory, std::unique_ptr<FrameRecorder> recorder) {
    viewer = std::make_unique<Viewer>();
    viewer->playback = std::move(shown);
    viewer->saveDirectory = directory;
    viewer->recorder = std::move(recorder);
    openWindow(argc, argv, "Dreadmoor viewer");
    glutDisplayFunc(viewerFrame);
    glutIdleFunc(viewerFrame);
    glutReshapeFunc(reshape);
    glutMouseFunc(viewerMouse);
    glutMotionFunc(viewerMotion);
    glutKeyboardFunc(viewerKey);
    glutSpecialFunc(viewerSpecialKey);
    glutMainLoop();
}
