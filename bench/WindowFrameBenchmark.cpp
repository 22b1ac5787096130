// The window's frame routine (update pass, drawing with the OpenGL canvas, overlay, swap) on
// states of the seed-1 explosion at 1,000 and 10,000 agents. Needs an X display: run it under
// xvfb-run, where Mesa renders in software.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <string>

#include "app/Frame.h"
#include "app/GlCanvas.h"
#include "app/Globals.h"
#include "app/ProgramWorld.h"
#include "app/Window.h"
#include "bench/ExplosionSnapshots.h"
#include "bench/RunBenchmarks.h"

namespace {

// The agents of earlier copies are kept until the end: a copy made in memory just freed would
// scatter its agents over the heap, unlike a running program's, which lie in the order of
// their creation.
void replaceWorld(const World& state) {
    static World earlierCopies;
    earlierCopies.splice(earlierCopies.end(), world);
    selectedAgent = nullptr;
    draggedAgent = nullptr;
    copyWorld(state, world);
}

// Each state runs for a second's worth of frames, then starts again from its copy, so that
// the population measured stays close to the state's.
constexpr int framesPerCopy = 20;

// The first frame after a copy restarts the frame clock and the index; it is not timed.
void startFrom(const World& state) {
    replaceWorld(state);
    display();
    glFinish();
}

void runFrames(benchmark::State& state, std::size_t agents, SearchMode mode) {
    const World& start = ExplosionSnapshots::atLeast(agents);
    world.searchMode = mode;
    startFrom(start);
    int frames = 0;
    for (auto _ : state) {
        if (frames == framesPerCopy) {
            state.PauseTiming();
            startFrom(start);
            frames = 0;
            state.ResumeTiming();
        }
        display();
        glFinish();
        ++frames;
    }
    world.searchMode = SearchMode::indexed;
    state.counters["agents"] = static_cast<double>(start.size());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void openWindow(int* argc, char** argv) {
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(windowWidth, windowHeight);
    glutCreateWindow("Dreadmoor frame benchmark");
    reshape(windowWidth, windowHeight);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    static GlCanvas canvas;
    setCanvas(&canvas);
}

}  // namespace

int main(int argc, char** argv) {
    openWindow(&argc, argv);
    for (std::size_t agents : {std::size_t{1000}, std::size_t{10000}}) {
        for (SearchMode mode : {SearchMode::indexed, SearchMode::wholeList}) {
            const std::string name = std::string("frame/explosion/") +
                                     (mode == SearchMode::indexed ? "indexed/" : "wholeList/") +
                                     std::to_string(agents);
            benchmark::RegisterBenchmark(name.c_str(),
                                         [=](benchmark::State& s) { runFrames(s, agents, mode); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    return runRegisteredBenchmarks(argc, argv);
}
