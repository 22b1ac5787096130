#include "tools/view/ViewerWindow.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "agents/Canvas.h"
#include "agents/Passes.h"
#include "agents/World.h"
#include "agents/Zombie.h"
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
bool colourByGeneration = false;  // toggled by 'g'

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

// The world as drawPass draws it, but with the living zombies of known generation in their
// generation's colour.
void drawByGeneration(World& world, const EpidemicTally& lineage) {
    std::uint32_t place = 0;
    for (Agent* agent : world) {
        const int generation = lineage.generationOf(place++);
        if (agent->alive && agent->kind == zombieKind && generation >= 0)
            agent->drawAs(generationColour(generation));
        else if (agent->alive || agent->kind == humanKind)
            agent->draw();
    }
}

// Below the selected zombie's values: its place, generation, infector and victims, with a
// line to the infector (orange) and to each victim (red) where they lie.
void drawSelectedLineage(const World& world, const EpidemicTally& lineage) {
    std::vector<const Agent*> places(world.begin(), world.end());
    const auto selected = std::find(places.begin(), places.end(), selectedAgent);
    if (selected == places.end() || dynamic_cast<const Zombie*>(*selected) == nullptr)
        return;
    const auto place = static_cast<std::uint32_t>(selected - places.begin());
    Canvas* canvas = currentCanvas();
    const auto lineTo = [&](std::int64_t other, const Vector3& colour) {
        if (canvas == nullptr || other < 0 || static_cast<std::size_t>(other) >= places.size())
            return;
        canvas->setColour(colour);
        canvas->line(selectedAgent->position, places[static_cast<std::size_t>(other)]->position);
    };
    if (lineage.generationOf(place) > 0)
        lineTo(lineage.infectorOf(place), Vector3(1.0f, 0.6f, 0.0f));
    for (const std::uint32_t victim : lineage.victimsOf(place))
        lineTo(victim, Vector3(1.0f, 0.2f, 0.2f));
    glColor3f(1.0f, 1.0f, 1.0f);
    // A blank line apart from the values: the values end at the first empty line.
    int baseline = overlayFirstBaseline + 4 * overlayLineSpacing;
    for (const std::string& line : lineageLines(lineage, place)) {
        drawText(10, baseline, line);
        baseline += overlayLineSpacing;
    }
}

void viewerFrame() {
    const std::uint32_t start = millisecondClock();
    playback->advanceFrame([start] { return millisecondClock() - start >= frameMilliseconds; });
    if (!clearWindowWithinLimit())
        return;
    glEnable(GL_BLEND);
    if (colourByGeneration)
        drawByGeneration(playback->run().world(), playback->lineage());
    else
        drawPass(playback->run().world());
    drawStatusOverlay();
    drawSelectedLineage(playback->run().world(), playback->lineage());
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
        case 'g':
            colourByGeneration = !colourByGeneration;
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
