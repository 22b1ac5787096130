#pragma once

#include <benchmark/benchmark.h>

// The end of each benchmark program's main, once it has registered its benchmarks (their
// sizes are chosen at run time, so BENCHMARK_MAIN does not serve): Google Benchmark's own
// options, then the runs, shown by `display` when given (else the console's reporter).
inline int runRegisteredBenchmarks(int argc, char** argv,
                                   benchmark::BenchmarkReporter* display = nullptr) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(display);
    benchmark::Shutdown();
    return 0;
}
