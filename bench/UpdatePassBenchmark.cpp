// The update pass with the index and with the whole-list walks, on states of the seed-1
// explosion and on uniform synthetic states, at 90 to 100,000 agents; with the index alone on
// cities (157,000 agents after 10 and 30 simulated seconds, when fights and risings are under
// way) and on a megacity (1,570,000 agents after a second). Each iteration is one pass of
// 0.05 s; `ns_per_agent` divides its CPU time by the agents of the state, and the end of the
// report gives each state's as a multiple of the explosion's at 100,000 agents.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/ExplosionSnapshots.h"
#include "bench/FieldSnapshots.h"
#include "bench/RunBenchmarks.h"
#include "bench/SideBySide.h"
#include "tests/support/OutbreakStates.h"
#include "tests/support/WorldCopy.h"

namespace {

constexpr std::size_t sizes[] = {90, 1000, 10000, 100000};

// Each state runs on for one simulated second, then starts again from its copy, so that the
// population measured stays close to the state's. The first indexed pass on a copy is not
// timed: it reads the new world into the index from nothing, which a running program does only
// at its start.
constexpr int passesPerCopy = 20;

// Copies are kept until the benchmark ends: a copy made in memory just freed by another
// would scatter its agents over the heap, unlike a running program's, which lie in the order
// of their creation.
void runPasses(benchmark::State& state, const World& start, SearchMode mode) {
    std::vector<std::unique_ptr<World>> copies;
    auto freshCopy = [&] {
        copies.push_back(std::make_unique<World>());
        copyWorld(start, *copies.back());
        copies.back()->searchMode = mode;
        // As in dreadmoor-sim's loop, nothing but the passes changes the copy.
        copies.back()->editedBetweenPasses = false;
        if (mode == SearchMode::indexed)
            updatePass(*copies.back(), outbreak::explosionStep);
        return copies.back().get();
    };
    World* world = freshCopy();
    int passes = 0;
    for (auto _ : state) {
        if (passes == passesPerCopy) {
            state.PauseTiming();
            world = freshCopy();
            passes = 0;
            state.ResumeTiming();
        }
        updatePass(*world, outbreak::explosionStep);
        ++passes;
    }
    state.counters["agents"] = static_cast<double>(start.size());
    state.counters["ns_per_agent"] = benchmark::Counter(
        static_cast<double>(start.size()) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const World& uniformState(std::size_t agents) {
    static std::map<std::size_t, std::unique_ptr<World>> states;
    auto& state = states[agents];
    if (state == nullptr) {
        state = std::make_unique<World>();
        outbreak::addUniform(*state, agents, 42);
    }
    return *state;
}

void registerPasses(const std::string& family, const World& (*stateOf)(std::size_t)) {
    for (std::size_t agents : sizes) {
        for (SearchMode mode : {SearchMode::indexed, SearchMode::wholeList}) {
            const std::string name = family +
                                     (mode == SearchMode::indexed ? "/indexed/" : "/wholeList/") +
                                     std::to_string(agents);
            auto* b = benchmark::RegisterBenchmark(
                name.c_str(), [=](benchmark::State& s) { runPasses(s, stateOf(agents), mode); });
            b->Unit(benchmark::kMillisecond);
            // A whole-list pass over 100,000 agents takes tens of seconds: one is enough.
            if (mode == SearchMode::wholeList && agents >= 100000)
                b->Iterations(1);
        }
    }
}

// Passes over one state, with the index: a whole-list pass over these would take hours.
void registerIndexedPasses(const std::string& name, const World& (*state)()) {
    benchmark::RegisterBenchmark((name + "/indexed").c_str(), [=](benchmark::State& s) {
        runPasses(s, state(), SearchMode::indexed);
    })->Unit(benchmark::kMillisecond);
}

FieldSnapshots& citySnapshots() {
    static FieldSnapshots snapshots(outbreak::city);
    return snapshots;
}

const World& cityAfter10s() {
    return citySnapshots().after(200);
}

const World& cityAfter30s() {
    return citySnapshots().after(600);
}

const World& megacityAfter1s() {
    static FieldSnapshots snapshots(outbreak::megacity);
    return snapshots.after(20);
}

}  // namespace

int main(int argc, char** argv) {
    registerPasses("explosion", &ExplosionSnapshots::atLeast);
    registerPasses("uniform", &uniformState);
    registerIndexedPasses("city/10s", &cityAfter10s);
    registerIndexedPasses("city/30s", &cityAfter30s);
    registerIndexedPasses("megacity/1s", &megacityAfter1s);
    SideBySideReporter reporter("explosion/indexed/100000");
    return runRegisteredBenchmarks(argc, argv, &reporter);
}
