#include "tools/sim/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "tools/sim/OutputPaths.h"
#include "tools/sim/PlotScript.h"
#include "tools/sim/StepPlan.h"

namespace {

// Enough for any study; each run has a slot of shared memory while the batch lasts.
constexpr long long maxRuns = 100000;

const char* const columnsHelp =
    "CSV columns, one row per sample:\n"
    "  time_s                 simulated seconds (steps taken x dt)\n"
    "  agents                 records in the world's list, the dead included\n"
    "  living_humans_gender0  living humans of gender 0\n"
    "  living_humans_gender1  living humans of gender 1\n"
    "  living_zombies         living zombies\n"
    "  dead_awaiting_rising   dead humans whose zombie has not risen yet\n"
    "  births                 humans born so far\n"
    "  risings                zombies risen from the dead so far\n"
    "  human_deaths           humans dead so far\n"
    "  zombie_deaths          zombies destroyed so far\n"
    "\n"
    "A run takes round(seconds/dt) steps. Rows are taken at step 0, every round(every/dt)\n"
    "steps (at least 1) and at the last step, and each is written out at once: a run\n"
    "stopped with Ctrl-C keeps every row it printed. Each run ends with a summary line on\n"
    "stdout (on stderr when the CSV goes to stdout): seed, who won and when, final counts.\n"
    "\n"
    "Exit status: 0 done (also when stopped by --max-agents), 1 an output failed during\n"
    "the run, 2 bad input (options, output paths, gnuplot missing for --plot).";

// Raw option text, converted and checked after CLI11 has split the command line, so that
// every value error reads alike and names its option.
struct RawOptions {
    std::string seed, seconds = "600", dt = "0.0166666666666667", every = "1";
    std::string humans = "35", zombies = "20", width = "1024", height = "768";
    std::string runs = "1", maxAgents = "200000";
};

bool toDouble(const std::string& text, double& value) {
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && errno == 0 && std::isfinite(value);
}

bool toInteger(const std::string& text, long long& value) {
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && errno == 0;
}

std::string mustBe(const std::string& option, const std::string& what, const std::string& text) {
    return option + " must be " + what + ", not '" + text + "'";
}

// Fills options from raw; returns the first problem, or an empty string.
std::string convert(const RawOptions& raw, Options& options) {
    RunConfig& run = options.run;
    long long integer = 0;
    double number = 0.0;

    if (!raw.seed.empty()) {
        if (!toInteger(raw.seed, integer) || integer < 0 ||
            integer > std::numeric_limits<std::uint32_t>::max()) {
            return mustBe("--seed", "a whole number from 0 to 4294967295", raw.seed);
        }
        run.seed = static_cast<std::uint32_t>(integer);
        options.seedFromClock = false;
    }
    if (!toDouble(raw.dt, number) || number <= 0.0 ||
        !(simulationStep(number) > 0.0f && std::isfinite(simulationStep(number)))) {
        return mustBe("--dt", "a positive number of seconds", raw.dt);
    }
    run.dt = number;
    if (!toDouble(raw.seconds, number) || number < 0.0) {
        return mustBe("--seconds", "a number of seconds, 0 or more", raw.seconds);
    }
    run.seconds = number;
    if (run.seconds / run.dt > maxSteps) {
        return "--seconds " + raw.seconds + " at --dt " + raw.dt + " takes too many steps";
    }
    if (!toDouble(raw.every, number) || number <= 0.0) {
        return mustBe("--every", "a positive number of seconds", raw.every);
    }
    run.every = number;

    const int intMax = std::numeric_limits<int>::max();
    if (!toInteger(raw.humans, integer) || integer < 0 || integer > intMax) {
        return mustBe("--humans", "a whole number, 0 or more", raw.humans);
    }
    run.population.humans = static_cast<int>(integer);
    if (!toInteger(raw.zombies, integer) || integer < 0 || integer > intMax) {
        return mustBe("--zombies", "a whole number, 0 or more", raw.zombies);
    }
    run.population.zombies = static_cast<int>(integer);
    if (!toInteger(raw.width, integer) || integer < 1 || integer > intMax) {
        return mustBe("--width", "a whole number of pixels, 1 or more", raw.width);
    }
    run.width = static_cast<int>(integer);
    if (!toInteger(raw.height, integer) || integer < 1 || integer > intMax) {
        return mustBe("--height", "a whole number of pixels, 1 or more", raw.height);
    }
    run.height = static_cast<int>(integer);

    if (!toInteger(raw.maxAgents, integer) || integer < 1) {
        return mustBe("--max-agents", "a whole number, 1 or more", raw.maxAgents);
    }
    run.maxAgents = static_cast<std::size_t>(integer);
    const long long starting =
        static_cast<long long>(run.population.humans) + run.population.zombies;
    if (starting > integer) {
        return "--max-agents " + raw.maxAgents + " is less than the starting population of " +
               std::to_string(starting);
    }

    if (!toInteger(raw.runs, integer) || integer < 1) {
        return mustBe("--runs", "a whole number, 1 or more", raw.runs);
    }
    options.runs = integer;
    if (options.runs > maxRuns)
        return mustBe("--runs", "at most 100000", raw.runs);
    if (!options.seedFromClock &&
        run.seed + (options.runs - 1) > std::numeric_limits<std::uint32_t>::max()) {
        return "--seed " + raw.seed + " with --runs " + raw.runs + " passes seed 4294967295";
    }

    if (options.runs > 1 && !options.csvPattern.empty() && !hasSeedField(options.csvPattern)) {
        return "--csv needs {seed} in its name when --runs is more than 1";
    }
    if (!options.plotPattern.empty()) {
        if (plotFormatFor(options.plotPattern) == PlotFormat::unknown) {
            return "--plot " + options.plotPattern + " must end in .png or .svg";
        }
        if (options.runs > 1 && !hasSeedField(options.plotPattern)) {
            return "--plot needs {seed} in its name when --runs is more than 1";
        }
        if (options.plotPattern == options.csvPattern) {
            return "--plot and --csv name the same file";
        }
    }
    return "";
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine parsed;
    RawOptions raw;
    Options& options = parsed.options;

    CLI::App app(
        "Runs the Dreadmoor outbreak without a window, as fast as the machine allows: the\n"
        "window program's starting population and update pass, at a fixed time step.",
        "dreadmoor-sim");
    app.footer(columnsHelp);
    app.get_formatter()->column_width(30);
    app.add_option("--seed", raw.seed,
                   "First seed, 0 to 4294967295 (default: the clock, printed on stderr)")
        ->type_name("N");
    app.add_option("--seconds", raw.seconds, "Simulated seconds to run, 0 or more")
        ->type_name("S")
        ->default_str(raw.seconds);
    app.add_option("--dt", raw.dt, "Fixed time step in seconds, more than 0")
        ->type_name("S")
        ->default_str("1/60");
    app.add_option("--every", raw.every, "Simulated seconds between CSV rows, more than 0")
        ->type_name("S")
        ->default_str(raw.every);
    app.add_option("--csv", options.csvPattern,
                   "CSV of the population over time (default: stdout, or none with --runs)")
        ->type_name("FILE");
    app.add_option("--plot", options.plotPattern,
                   "Population plot drawn by gnuplot, PNG or SVG by the file's extension")
        ->type_name("FILE");
    app.add_option("--humans", raw.humans, "Humans at the start")
        ->type_name("N")
        ->default_str(raw.humans);
    app.add_option("--zombies", raw.zombies, "Zombies at the start")
        ->type_name("N")
        ->default_str(raw.zombies);
    app.add_option("--width", raw.width, "Width of the field in pixels")
        ->type_name("N")
        ->default_str(raw.width);
    app.add_option("--height", raw.height, "Height of the field in pixels")
        ->type_name("N")
        ->default_str(raw.height);
    app.add_option("--runs", raw.runs,
                   "Runs with the seeds S, S+1, ... on all cores; {seed} in a --csv or --plot "
                   "name stands for each run's seed")
        ->type_name("N")
        ->default_str(raw.runs);
    app.add_option("--max-agents", raw.maxAgents,
                   "Stop a run, with a message, once its list holds more agents")
        ->type_name("N")
        ->default_str(raw.maxAgents);

    // CLI11 wants the arguments last to first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        parsed.action = ParsedCommandLine::Action::help;
        parsed.text = app.help();
        return parsed;
    } catch (const CLI::ParseError& error) {
        parsed.text = error.what();
        return parsed;
    }

    parsed.text = convert(raw, options);
    if (parsed.text.empty())
        parsed.action = ParsedCommandLine::Action::run;
    return parsed;
}
