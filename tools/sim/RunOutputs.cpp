#include "tools/sim/RunOutputs.h"

#include <utility>

#include "tools/sim/CommandLine.h"
#include "tools/sim/Gnuplot.h"
#include "tools/sim/OutputPaths.h"

bool wantsCsv(const Options& options) {
    return options.runs == 1 || !options.csvPattern.empty();
}

std::string csvPathFor(const Options& options, std::uint32_t seed) {
    return expandSeed(options.csvPattern, seed);
}

std::string plotPathFor(const Options& options, std::uint32_t seed) {
    return expandSeed(options.plotPattern, seed);
}

std::string firstOutputProblem(const Options& options) {
    if (!options.plotPattern.empty() && !gnuplotOnPath()) {
        return "--plot needs gnuplot (Debian package gnuplot-nox), which is not on the PATH";
    }
    const std::pair<const char*, const std::string*> outputs[] = {{"--csv", &options.csvPattern},
                                                                  {"--plot", &options.plotPattern}};
    for (long long i = 0; i < options.runs; ++i) {
        const auto seed = static_cast<std::uint32_t>(options.run.seed + i);
        for (const auto& [option, pattern] : outputs) {
            if (pattern->empty())
                continue;
            const std::string path = expandSeed(*pattern, seed);
            const std::string why = whyNotWritable(path);
            if (!why.empty())
                return std::string(option) + ": cannot write " + path + ": " + why;
        }
    }
    return "";
}
