#include "RunOutputs.h"

#include "CommandLine.h"
#include "Gnuplot.h"
#include "OutputPaths.h"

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
    for (long long i = 0; i < options.runs; ++i) {
        const auto seed = static_cast<std::uint32_t>(options.run.seed + i);
        if (!options.csvPattern.empty()) {
            const std::string path = csvPathFor(options, seed);
            const std::string why = whyNotWritable(path);
            if (!why.empty())
                return "--csv: cannot write " + path + ": " + why;
        }
        if (!options.plotPattern.empty()) {
            const std::string path = plotPathFor(options, seed);
            const std::string why = whyNotWritable(path);
            if (!why.empty())
                return "--plot: cannot write " + path + ": " + why;
        }
    }
    return "";
}
