// The viewer's frame (clear, agents, status line, swap) on states of the seed-1 explosion at
// 1,000, 10,000 and 100,000 agents, drawing alone and with one update pass of 0.05 s before
// it; with the agents drawn from vertex arrays as the viewer draws them, and in immediate
// mode, one glBegin/glEnd pair per square and line, as it drew them before. Needs an X
// display: run it under xvfb-run, where Mesa renders in software. Making the 100,000-agent
// state takes about a minute before the first figure.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <string>

#include "agents/Passes.h"
#include "app/GlCanvas.h"
#include "app/Globals.h"
#include "app/RendererLimit.h"
#include "app/StatusOverlay.h"
#include "app/Window.h"
#include "bench/ExplosionSnapshots.h"
#include "bench/RunBenchmarks.h"
#include "tools/view/ArrayCanvas.h"
#include "tools/view/FieldDrawing.h"
#include "tools/view/FieldView.h"
#include "tools/view/StatusStrip.h"

namespace {

enum class Drawing { arrays, immediate };

const std::string statusLine =
    "1 step a frame  12.00 s  step 240  humans 50000 + 50000  zombies 20  dead 0  agents 100020";

void drawFrame(const World& world, Drawing drawing) {
    if (!clearWindowWithinLimit())
        return;
    glEnable(GL_BLEND);
    if (drawing == Drawing::arrays) {
        static const FieldView view;
        static ArrayCanvas canvas;
        drawField(world, view, canvas);
        drawStatusStrip(windowWidth, windowHeight, statusLine, true, false);
    } else {
        static GlCanvas canvas;
        setCanvas(&canvas);
        drawPass(world);
        setCanvas(nullptr);
        glColor3f(0.8f, 0.8f, 0.8f);
        drawText(10, windowHeight - 8, statusLine);
    }
    glutSwapBuffers();
    glFinish();
}

// As the window's benchmark: earlier copies are kept so that a new copy's agents lie in the
// order of their creation, and each copy runs a second's worth of frames.
constexpr int framesPerCopy = 20;

void copyFrom(const World& state, World& world) {
    static World earlierCopies;
    earlierCopies.splice(earlierCopies.end(), world);
    copyWorld(state, world);
}

void runFrames(benchmark::State& state, std::size_t agents, Drawing drawing, bool step) {
    const World& start = ExplosionSnapshots::atLeast(agents);
    static World world;
    copyFrom(start, world);
    int frames = 0;
    for (auto _ : state) {
        if (step && frames == framesPerCopy) {
            state.PauseTiming();
            copyFrom(start, world);
            frames = 0;
            state.ResumeTiming();
        }
        if (step)
            updatePass(world, 0.05f);
        drawFrame(world, drawing);
        ++frames;
    }
    state.counters["agents"] = static_cast<double>(start.size());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
    openWindow(argc, argv, "Dreadmoor viewer frame benchmark");
    reshape(windowWidth, windowHeight);
    for (std::size_t agents : {std::size_t{1000}, std::size_t{10000}, std::size_t{100000}}) {
        for (Drawing drawing : {Drawing::arrays, Drawing::immediate}) {
            for (bool step : {false, true}) {
                const std::string name = std::string("view_frame/") +
                                         (drawing == Drawing::arrays ? "arrays/" : "immediate/") +
                                         (step ? "draw_and_step/" : "draw/") +
                                         std::to_string(agents);
                benchmark::RegisterBenchmark(
                    name.c_str(), [=](benchmark::State& s) { runFrames(s, agents, drawing, step); })
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
        }
    }
    return runRegisteredBenchmarks(argc, argv);
}
