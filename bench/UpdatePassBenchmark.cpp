// The update pass with the index and with the whole-list walks, on states of the seed-1
// explosion and on uniform synthetic states, at 90 to 100,000 agents. Each iteration is one
// pass of 0.05 s.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/ExplosionSnapshots.h"
#include "bench/RunBenchmarks.h"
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

}  // namespace

int main(int argc, char** argv) {
    registerPasses("explosion", &ExplosionSnapshots::atLeast);
    registerPasses("uniform", &uniformState);
    return runRegisteredBenchmarks(argc, argv);
}
