#include "tools/sim/CalibrateCommand.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "calibrate/Calibrate.h"
#include "cli/OptionChecks.h"
#include "plan/ExperimentConfig.h"
#include "platform/MessageText.h"
#include "platform/StopSignals.h"
#include "tools/sim/GridOptions.h"
#include "tools/sim/SubcommandArguments.h"

namespace {

const char* const footer =
    "The observed curve is a population CSV as dreadmoor-sim --csv writes it, or a table\n"
    "whose header is time_s and some of the CSV's columns (living_humans: both genders'\n"
    "together). Each column named by --fit is compared at the times of its rows, which\n"
    "must be whole numbers of steps of --dt. A simulation runs the model with the fixed options "
    "given, the --vary\n"
    "values drawn, and seed --seed + s for the calibration's simulation s: every particle is\n"
    "re-run byte for byte by dreadmoor-sim --seed SEED --set NAME=VALUE ... with the values\n"
    "of its row. The priors are uniform over each --vary range (counts over its whole\n"
    "numbers); the distance is Euclidean over the statistics, each divided by its median\n"
    "absolute deviation over the last generation's simulations (docs/reference/\n"
    "calibration-methods.md).\n"
    "--out DIR writes, after each generation:\n"
    "  particles.csv          every generation's particles: generation, particle, weight, a\n"
    "                         column per --vary parameter, distance, seed\n"
    "  posterior.csv          the last generation's: particle, weight, the parameters,\n"
    "                         distance, seed\n"
    "  posterior_summary.csv  a row per parameter: parameter, prior_low, prior_high, mean,\n"
    "                         sd, median, low50, high50, low90, high90 (equal-tailed 50% and\n"
    "                         90% credible intervals)\n"
    "  generations.csv        a row per generation: generation, tolerance, simulations,\n"
    "                         accepted, acceptance_rate, effective_sample_size,\n"
    "                         outside_prior, finished (no: abandoned by a stopping rule)\n"
    "  timings.csv            a row per generation: generation, wall_s (the machine's part)\n"
    "  calibration.txt, state.txt, answers.log   what --resume goes on from\n"
    "Stopped (Ctrl-C, SIGTERM, kill -9), the same command with --resume goes on where it\n"
    "stopped and ends with the same files (all but timings.csv); with other stopping rules\n"
    "it goes on as if it had had them from the start.\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be written, 2 bad input.";

void say(const std::string& line) {
    std::fprintf(stderr, "dreadmoor-sim calibrate: %s\n", printable(line).c_str());
}

// A rate above 0 and at most 1, in the decimals the tool reads.
std::string checkRateText(std::string& text) {
    double rate = 0.0;
    if (!readSeconds(text, rate) || !(rate > 0.0 && rate <= 1.0))
        return "--min-acceptance must be a number above 0 and at most 1; not " + quotedValue(text);
    return "";
}

std::vector<std::string> commaList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t comma = text.find(',');; comma = text.find(',', start)) {
        items.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return items;
        start = comma + 1;
    }
}

struct CalibrateOptions {
    std::string observed;
    std::string fit;
    std::vector<std::string> vary;
    std::string seconds;
    std::string minAcceptance;
    CalibrateConfig config;
    bool quiet = false;
};

void addOptions(CLI::App& app, Checks& checks, CalibrateOptions& o) {
    const long long most = 100000000;
    app.add_option("--observed", o.observed,
                   "The observed curve: a population CSV, or a table of time_s and its columns")
        ->type_name("FILE")
        ->transform(checks.fileName("--observed"));
    app.add_option(
           "--fit", o.fit,
           "The columns compared, comma-separated: those of the CSV but time_s, or living_humans")
        ->type_name("COLUMN,...");
    app.add_option("--vary", o.vary,
                   "A parameter fitted (any but dt), uniform over LOW to HIGH (whole numbers for "
                   "counts); repeatable")
        ->type_name("NAME=LOW:HIGH")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--particles", o.config.settings.particles, "Particles of each generation")
        ->type_name("N")
        ->default_str("1000")
        ->transform(checks.wholeNumber("--particles", 2, most, "from 2 to 100000000"));
    app.add_option("--budget", o.config.rules.budget, "Simulations in all, at most")
        ->type_name("SIMS")
        ->transform(checks.wholeNumber("--budget", 1, 1000000000000LL, "from 1 to 1000000000000"));
    app.add_option("--generations", o.config.rules.maxGenerations,
                   "Generations in all, generation 0 (the prior's) included")
        ->type_name("N")
        ->transform(checks.wholeNumber("--generations", 1, 1000000, "from 1 to 1000000"));
    app.add_option("--min-acceptance", o.minAcceptance,
                   "End once a generation cannot accept this share of its simulations")
        ->type_name("RATE")
        ->transform(checks.with(checkRateText));
    app.add_option("--seed", o.config.settings.seed,
                   "Seed of the proposals; simulation s runs with seed SEED + s")
        ->type_name("N")
        ->default_str("0")
        ->transform(checks.with(checkSeedText));
    app.add_option("--seconds", o.seconds,
                   "Simulated seconds of each run (default: the last observed time)")
        ->type_name("S")
        ->transform(checks.seconds("--seconds", false));
    app.add_option("--max-agents", o.config.base.maxAgents,
                   "Stop a run once its list holds more agents; its last counts stand for the "
                   "times after")
        ->type_name("N")
        ->default_str("200000")
        ->transform(checks.with(checkMaxAgentsText));
    app.add_option("--out", o.config.outDir, "Folder of the calibration (made if missing)")
        ->type_name("DIR")
        ->transform(checks.fileName("--out"));
    app.add_flag("--resume", o.config.resume, "Go on with the calibration in --out");
    app.add_flag("--quiet", o.quiet, "Print no line per generation");
}

// The options read into the calibration's configuration: the refusal, or an empty string.
std::string readOptions(const CLI::App& app, const GridOptions& grid, CalibrateOptions& o) {
    for (const char* needed : {"--observed", "--fit", "--vary", "--out"}) {
        if (app.count(needed) == 0)
            return std::string("a calibration needs ") + needed +
                   " (dreadmoor-sim calibrate --help)";
    }
    ExperimentConfig experiment;
    std::set<std::string> given;
    Problem problem = grid.read(app, maxExperimentRuns, experiment, given);
    if (problem)
        return problem.text();
    for (const GridAxis& axis : experiment.grid()) {
        if (axis.values.size() > 1)
            return optionOf(*axis.parameter) + " has " + std::to_string(axis.values.size()) +
                   " values: a calibration's fixed parameters take one each";
    }
    CalibrateConfig& config = o.config;
    const RunConfig options = config.base;
    config.base = experiment.base;
    config.base.maxAgents = options.maxAgents;
    for (const std::string& text : o.vary) {
        DesignRange range;
        problem = readVary(text, standardGridParameters(), range);
        if (problem)
            return problem.text();
        if (given.count(range.parameter->name) != 0)
            return "--vary " + range.parameter->name + ": " + optionOf(*range.parameter) +
                   " gives it a value too; a parameter is either fixed or fitted";
        config.vary.push_back(range);
    }
    problem = readObservedCurve(o.observed, commaList(o.fit), config.observed);
    if (problem)
        return problem.text();
    config.base.seconds = config.observed.times.back();
    if (!o.seconds.empty())
        config.base.seconds = std::strtod(o.seconds.c_str(), nullptr);
    if (!o.minAcceptance.empty())
        config.rules.minAcceptanceRate = std::strtod(o.minAcceptance.c_str(), nullptr);
    if (config.rules.budget == 0 && config.rules.maxGenerations == 0 &&
        config.rules.minAcceptanceRate == 0.0)
        return "nothing would end the calibration: give --budget, --generations or "
               "--min-acceptance";
    return "";
}

std::string number(double value, const char* format = "%.4g") {
    char text[40];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

int runCalibrateCommand(const std::vector<std::string>& args) {
    CLI::App app(
        "Fits the model's parameters to an observed outbreak by approximate Bayesian\n"
        "computation (ABC-SMC): the particles of each generation are parameter values whose\n"
        "runs came within its tolerance of the observed curve; the last generation is the\n"
        "posterior.",
        "dreadmoor-sim calibrate");
    app.footer(footer);
    app.get_formatter()->column_width(30);
    Checks checks;
    CalibrateOptions options;
    addOptions(app, checks, options);
    const GridOptions grid(app, standardGridParameters());
    const int answered = parseSubcommand(app, args, checks, "dreadmoor-sim calibrate");
    if (answered >= 0)
        return answered;
    std::string text;
    text = readOptions(app, grid, options);
    if (!text.empty()) {
        say(text);
        return 2;
    }
    CalibrateConfig& config = options.config;
    std::signal(SIGPIPE, SIG_IGN);
    installStopHandlers();
    config.stop = &stopFlag();

    CalibrateEvents events;
    if (!options.quiet) {
        events.generation = [](const GenerationRecord& r, double wall) {
            std::fprintf(stderr,
                         "dreadmoor-sim calibrate: generation %d: tolerance %s, %lld of %lld "
                         "simulations accepted (%s), effective sample size %s, %s s\n",
                         r.generation, number(r.tolerance).c_str(), r.accepted, r.simulations,
                         number(r.acceptanceRate(), "%.3f").c_str(),
                         number(r.effectiveSampleSize, "%.1f").c_str(),
                         number(wall, "%.1f").c_str());
        };
    }
    const CalibrateOutcome outcome = runCalibrate(config, events);
    if (outcome.status != 0) {
        say(outcome.problem);
        return outcome.status;
    }
    if (outcome.interrupted) {
        say("stopped; to go on with it, give the same command with --resume");
        endByStopSignal();
    }
    say(outcome.stopReason);
    for (const std::string& warning : outcome.warnings)
        say("warning: " + warning);
    if (!outcome.note.empty())
        say(outcome.note);
    std::printf("%lld simulations (%lld here in %.1f s, %.1f a second) into %s\n",
                outcome.simulations, outcome.simulatedHere, outcome.wallSeconds,
                outcome.wallSeconds > 0.0
                    ? static_cast<double>(outcome.simulatedHere) / outcome.wallSeconds
                    : 0.0,
                config.outDir.c_str());
    for (const ParameterSummary& s : outcome.summary) {
        std::printf("%s: median %s, 50%% [%s, %s], 90%% [%s, %s]\n", s.name.c_str(),
                    number(s.median).c_str(), number(s.low50).c_str(), number(s.high50).c_str(),
                    number(s.low90).c_str(), number(s.high90).c_str());
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
