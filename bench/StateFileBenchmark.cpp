// Writing and reading the state of the seed-1 explosion (step 0.05 s) at 100,000 and
// 1,000,000 agents: the bytes alone (encoding and decoding with the checksum) and the file
// (saved beside its name, flushed to the disk and renamed; loaded and decoded). Reaching a
// million agents takes the explosion several minutes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/ExplosionSnapshots.h"
#include "bench/RunBenchmarks.h"
#include "state/StateFile.h"
#include "state/StateFormat.h"

namespace {

constexpr std::size_t sizes[] = {100000, 1000000};

// The run's fields matter little to the cost; these make a state that decodes.
SavedRun someRun() {
    SavedRun run;
    run.dt = 0.05;
    run.width = 1024;
    run.height = 768;
    return run;
}

void report(benchmark::State& state, const World& world, std::size_t bytes) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.counters["agents"] = static_cast<double>(world.size());
    state.counters["bytes_per_agent"] =
        static_cast<double>(bytes) / static_cast<double>(world.size());
}

void encode(benchmark::State& state, std::size_t agents) {
    const World& world = ExplosionSnapshots::atLeast(agents);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<unsigned char> encoded = encodeState(someRun(), world);
        bytes = encoded.size();
        benchmark::DoNotOptimize(encoded.data());
    }
    report(state, world, bytes);
}

void decode(benchmark::State& state, std::size_t agents) {
    const World& world = ExplosionSnapshots::atLeast(agents);
    const std::vector<unsigned char> encoded = encodeState(someRun(), world);
    for (auto _ : state) {
        World loaded;
        SavedRun read;
        if (decodeState(encoded.data(), encoded.size(), read, loaded))
            state.SkipWithError("the state did not decode");
    }
    report(state, world, encoded.size());
}

void saveAndLoad(benchmark::State& state, std::size_t agents) {
    const World& world = ExplosionSnapshots::atLeast(agents);
    const SavedRun run = someRun();
    const std::string path = "bench-state-" + std::to_string(::getpid()) + ".state";
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<unsigned char> encoded = encodeState(run, world);
        bytes = encoded.size();
        if (saveStateFile(path, encoded))
            state.SkipWithError("the state could not be saved");
        std::vector<unsigned char> read;
        World loaded;
        SavedRun back;
        if (loadStateFile(path, read) || decodeState(read.data(), read.size(), back, loaded)) {
            state.SkipWithError("the state could not be loaded");
        }
    }
    ::unlink(path.c_str());
    report(state, world, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    for (std::size_t agents : sizes) {
        const std::string size = std::to_string(agents);
        benchmark::RegisterBenchmark(("state/encode/" + size).c_str(), [=](benchmark::State& s) {
            encode(s, agents);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("state/decode/" + size).c_str(), [=](benchmark::State& s) {
            decode(s, agents);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("state/saveAndLoad/" + size).c_str(),
                                     [=](benchmark::State& s) { saveAndLoad(s, agents); })
            ->Unit(benchmark::kMillisecond);
    }
    return runRegisteredBenchmarks(argc, argv);
}
