// dreadmoor-sim: the outbreak without a window, as fast as the machine allows.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "tools/sim/BatchRunner.h"
#include "tools/sim/CommandLine.h"
#include "tools/sim/RunOutputs.h"

namespace {

int badInput(const std::string& line) {
    std::fprintf(stderr, "dreadmoor-sim: %s\n", line.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ParsedCommandLine parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.action == ParsedCommandLine::Action::help) {
        std::fputs(parsed.text.c_str(), stdout);
        return 0;
    }
    if (parsed.action == ParsedCommandLine::Action::error)
        return badInput(parsed.text);

    Options& options = parsed.options;
    if (options.seedFromClock) {
        // The window program's seed source; kept low enough that every seed of --runs fits.
        const std::uint64_t room =
            std::uint64_t{std::numeric_limits<std::uint32_t>::max()} - (options.runs - 1) + 1;
        options.run.seed = static_cast<std::uint32_t>(millisecondClock() % room);
    }
    const std::string problem = firstOutputProblem(options);
    if (!problem.empty())
        return badInput(problem);
    if (options.seedFromClock) {
        std::fprintf(stderr, "dreadmoor-sim: seed %u (from the clock; repeat with --seed %u)\n",
                     static_cast<unsigned>(options.run.seed),
                     static_cast<unsigned>(options.run.seed));
    }

    // A reader that goes away (a closed pipe, gnuplot failing) is reported as a failed
    // write rather than ending the program without a word.
    std::signal(SIGPIPE, SIG_IGN);

    // With the CSV on standard output the summary must not mix into it.
    const bool csvOnStdout = options.runs == 1 && options.csvPattern.empty();
    return runBatch(options, csvOnStdout ? stderr : stdout);
}
