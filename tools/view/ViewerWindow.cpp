#include "tools/view/ViewerWindow.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "agents/Passes.h"
#include "app/Globals.h"
#include "app/Pointer.h"
#include "app/RendererLimit.h"
#include "app/StatusOverlay.h"
#include "app/Window.h"
#include "platform/Clock.h"
#include "state/RunState.h"
#include "state/StateFile.h"

namespace {

constexpr unsigned char escapeKey = 27;
// A frame steps for at most this long (the fastest speed for all of it), so that the window
// still answers.
constexpr std::uint32_t frameMilliseconds = 30;

// Static, so that the exit on Escape releases the run.
std::unique_ptr<Playback> playback;
std::string saveDirectory;

void save() {
    const SimulationRun& run = playback->run();
    const std::string path = saveDirectory + "/dreadmoor-view-seed" +
                             std::to_string(run.config().seed) + "-step" +
                             std::to_string(run.steps()) + ".state";
    const std::string problem = saveStateFile(path, stateOf(run));
    if (problem.empty()) {
        std::fprintf(stderr, "dreadmoor-view: saved step %lld to %s\n", run.steps(), path.c_str());
    } else {
        std::fprintf(stderr, "dreadmoor-view: %s\n", problem.c_str());
    }
}

void viewerFrame() {
    const std::uint32_t start = millisecondClock();
    playback->advanceFrame([start] { return millisecondClock() - start >= frameMilliseconds; });
    if (!clearWindowWithinLimit())
        return;
    glEnable(GL_BLEND);
    drawPass(playback->run().world());
    drawStatusOverlay();
    // The bar sits on the bottom edge, but never closer than a blank line below the overlay: a
    // window too low for both shows the overlay whole and the bar cut off.
    glColor3f(0.8f, 0.8f, 0.8f);
    drawText(10, std::max(windowHeight - 8, overlayLastBaseline + 2 * overlayLineSpacing),
             playback->statusLine());
    glutSwapBuffers();
}

void viewerMouse(int button, int state, int x, int y) {
    pickWithMouse(playback->run().world(), button, state, x, y);
}

void viewerKey(unsigned char key, int, int) {
    switch (key) {
        case escapeKey:
            std::exit(0);
        case ' ':
            playback->togglePause();
            break;
        case '+':
        case '=':
            playback->faster();
            break;
        case '-':
            playback->slower();
            break;
        case 's':
            save();
            break;
        default:
            break;
    }
}

void viewerSpecialKey(int key, int, int) {
    if (key == GLUT_KEY_RIGHT)
        playback->stepWhilePaused();
}

}  // namespace

void runViewerWindow(int argc, char** argv, std::unique_ptr<Playback> shown,
                     const std::string& directory) {
    playback = std::move(shown);
    saveDirectory = directory;
    openWindow(argc, argv, "Dreadmoor viewer");
    glutDisplayFunc(viewerFrame);
    glutIdleFunc(viewerFrame);
    glutReshapeFunc(reshape);
    glutMouseFunc(viewerMouse);
    glutMotionFunc(motion);
    glutKeyboardFunc(viewerKey);
    glutSpecialFunc(viewerSpecialKey);
    glutMainLoop();
}
