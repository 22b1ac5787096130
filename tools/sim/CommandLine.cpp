#include "tools/sim/CommandLine.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "cli/Numbers.h"
#include "cli/OptionChecks.h"
#include "experiment/ExperimentResume.h"
#include "output/gnuplot/Gnuplot.h"
#include "plan/ExperimentRecord.h"
#include "plan/ExperimentValues.h"
#include "plan/RunPlan.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/MessageText.h"
#include "platform/StopSignals.h"
#include "run/StepPlan.h"
#include "tools/sim/BatchReports.h"
#include "tools/sim/DesignOptions.h"
#include "tools/sim/FolderResume.h"
#include "tools/sim/GridOptions.h"
#include "tools/sim/GrowingDesign.h"
#include "tools/sim/IntervalNotes.h"
#include "tools/sim/OutputOptions.h"
#include "tools/sim/OutputPaths.h"
#include "tools/sim/PlotScaleOption.h"
#include "tools/sim/ResumedRuns.h"

namespace {

const char* const footer =
    "Model parameters: dreadmoor-sim params lists them (--toml: a --params file of them).\n"
    "--resume FILE --set NAME=VALUE goes on from a saved state with that value in place of\n"
    "the state's; with a list and --out, each value is a branch from the same state.\n"
    "\n"
    "Numbers: counts and seeds in plain decimal digits (no sign, no spaces); times in\n"
    "seconds as decimals with an optional exponent (600, 0.5, 2e-3) or fractions of two\n"
    "such (1/60). Anything else is refused.\n"
    "\n"
    "Experiments: --dt, --humans, --zombies, --width, --height and --set NAME= each take\n"
    "one value, a comma list (1/60,0.05) or an inclusive range start:stop:step of plain\n"
    "decimals (0.01:0.1:0.01, counted in exact decimal steps). Every setting runs with the\n"
    "seeds S ... S+runs-1. Runs are numbered 0, 1, ...: settings in the order the options\n"
    "are given, the last varying fastest, the seeds inside. Empty items, backwards ranges,\n"
    "zero steps, a value named twice and more than --max-runs runs are refused.\n"
    "--out DIR writes:\n"
    "  runs.csv       a row per run: run, seed, dt, humans, zombies, width, height, a\n"
    "                 column per model parameter given (--set, --params), winner\n"
    "                 (humans, zombies, nobody, undecided), decided_at_s,\n"
    "                 end_reason (seconds, agent-limit, interrupted), the final counts\n"
    "                 (the CSV columns below), largest_list, the epidemic measures\n"
    "                 (r_index ... growth_note, as --epi writes them)\n"
    "  series.csv     every run's CSV rows, led by run, seed and the parameters\n"
    "  events.csv     every run's event log (--events), led the same way\n"
    "  linelist.csv   every run's line list (--linelist), led the same way\n"
    "  linelist-contacts.csv  its contacts (from, to), led the same way\n"
    "  rt.csv         every run's R over time (--rt), led the same way\n"
    "  timings.csv    a row per run: run, host, wall_s (the machine's part, kept apart)\n"
    "  summary.csv    a row per setting: runs; humans_won, humans_share, humans_low,\n"
    "                 humans_high and the same for zombies (95% Wilson interval);\n"
    "                 neither_won; quartiles (q1, median, q3) of decided_at and of the\n"
    "                 final living population; quartiles of r_index, attack_rate,\n"
    "                 r0_mass_action, attack_rate_all, generation_interval_s,\n"
    "                 serial_interval_s, peak_time_s and doubling_time_s (an\n"
    "                 unbounded r0_mass_action or doubling_time_s ranked above all\n"
    "                 others, and counted in r0_mass_action_unbounded and\n"
    "                 doubling_time_s_unbounded)\n"
    "  outcomes.png/.svg     share won by each side against the first option varied\n"
    "  populations.png/.svg  median and 10-90% band of the living over time\n"
    "  epidemics.png/.svg    infections, risings and zombie deaths per run and second\n"
    "  generations.png/.svg  R by generation: median and quartiles over the runs\n"
    "  experiment.txt        the values of the experiment, which the folder must match\n"
    "  Each table is NAME.partial until it is whole; the pictures' titles end with the\n"
    "  options of one value away from their defaults.\n"
    "Designs: --design sobol|morris|lhs with --vary NAME=LOW:HIGH (any parameter above,\n"
    "uniform over the range, whole numbers for counts) runs the design's points in place\n"
    "of a grid, each with the seeds S ... S+runs-1 (a dummy's points with seeds of their\n"
    "own); the other options take one value. sobol: --samples N base samples of\n"
    "Saltelli's scheme on the Owen-scrambled Sobol sequence, N(k+3) points for k\n"
    "parameters (at most 20); --vary seed makes the seed a factor, N(k+4) points, A and B\n"
    "each with seeds of its own; lhs: --samples N points of a Latin hypercube (with --vary\n"
    "seed each point with seeds of its own); morris:\n"
    "--trajectories R of k+2 points on --levels P (even, default 4). lhs and morris draw\n"
    "from --seed. --outputs NAME,... chooses the outputs (default the six below, or any\n"
    "numeric column of runs.csv). --until-ci W doubles a sobol or morris design (its first\n"
    "points stay, only the new ones run) until it has at least ten samples (trajectories)\n"
    "and every interval is narrower than W, or twice the design would pass --max-runs.\n"
    "--out DIR then also holds:\n"
    "  design.csv     written before any run: point, block (sobol A, B, AB1...ABk, ABseed,\n"
    "                 dummy; morris start, the parameter moved or dummy; lhs), sample, a\n"
    "                 column per --vary, and seed with --vary seed\n"
    "  sensitivity.csv  per output (zombies_won, decided_at as min(decided_at_s,\n"
    "                 seconds), living_humans, living_zombies, largest_list, undecided)\n"
    "                 a row per parameter, then seed and dummy: S1 and ST (sobol; with\n"
    "                 --vary seed ST_with_seed; with runs above 1 S1_mean, ST_mean),\n"
    "                 mu_star, mu and sigma (morris) or r, rho and prcc (lhs), and with runs\n"
    "                 above 1 noise_share, each with _low and _high, a 95% bootstrap\n"
    "                 interval of 1000 resamples; the samples, effects or points used and\n"
    "                 those left out; firm and doubts (why not: few_samples, few_seeds,\n"
    "                 S1_above_ST, S1_outside_0_1, ST_outside_0_1, at_noise_floor, no_value)\n"
    "  sensitivity.png/.svg  the indices with their intervals per output (lhs: every\n"
    "                 point's outputs against each parameter), in place of the grid's\n"
    "                 four pictures\n"
    "runs.csv and series.csv then have the column point after run.\n"
    "Stopped (Ctrl-C, SIGTERM, kill -9), the same command with --resume runs only the\n"
    "runs missing and ends with the same files (all but timings.csv); so does\n"
    "--out DIR --resume alone, with the values of DIR/experiment.txt. Without --resume, a\n"
    "folder with some but not all runs finished is refused rather than started over.\n"
    "On several machines: each runs the same command with --shard K/N (K = 0 ... N-1) and\n"
    "--out a folder of its own, which gets the tables of its runs only; then\n"
    "`dreadmoor-sim merge OUT SHARD_DIR...` writes the experiment's folder, the same files\n"
    "as one machine's (all but timings.csv). See dreadmoor-sim merge --help.\n"
    "\n"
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
    "steps (at least 1) and at the last step, and each is written out whole at once. A CSV\n"
    "file is written as NAME.partial and renamed to NAME when the run ends, also when it\n"
    "is stopped with Ctrl-C or SIGTERM: it keeps every row printed. Each run ends with a\n"
    "summary line on stdout (on stderr when the CSV goes to stdout): seed, who won and\n"
    "when, final counts. --csv - (or /dev/stdout) is standard output, as without --csv.\n"
    "\n"
    "Progress goes to stderr: on a terminal a bar (after a second) with the runs done, the\n"
    "simulated time of the slowest run under way, its agents and the time left; otherwise\n"
    "the same as a line every 30 s, for work that lasts longer than that. --quiet prints\n"
    "neither progress nor summary lines.\n"
    "\n"
    "Exit status: 0 done (also when stopped by --max-agents, or when the reader of stdout\n"
    "goes away), 1 an output or the summary could not be written, 2 bad input (options,\n"
    "output paths, gnuplot missing for --plot, a state --resume cannot go on from).\n"
    "Stopped by a signal, the program writes its state (--save-state) and ends by that\n"
    "signal once its outputs are finished.";

// The checks that span options; the first problem, or an empty string.
std::string crossCheck(const Options& options, bool seedGiven) {
    Problem problem = checkExperiment(options.experiment);
    if (!problem)
        problem = outputsProblem(options);
    if (problem)
        return problem.text();
    const bool savesState = std::any_of(options.outputs.begin(), options.outputs.end(),
                                        [](const OutputRequest& o) { return o.entry->savesState; });
    if (options.checkpointEvery > 0.0 && !savesState)
        return "--checkpoint-every needs --save-state, the file it writes to";
    if (options.experiment.runs > 1 && !options.resumePattern.empty()) {
        if (!hasSeedField(options.resumePattern))
            return "--resume needs {seed} in its name when --runs is more than 1";
        if (!seedGiven)
            return "--resume with --runs needs --seed, the first seed of the files' names";
    }
    return "";
}

int badInput(const std::string& line) {
    std::fprintf(stderr, "dreadmoor-sim: %s\n", printable(line).c_str());
    return 2;
}

// The options of the runs themselves: their seeds, length, rows and agent limit.
void addRunOptions(CLI::App& app, RunConfig& run, Checks& checks) {
    app.add_option("--seed", run.seed,
                   "First seed, " + seedRangeText() + " (default: the clock, printed on stderr)")
        ->type_name("N")
        ->transform(checks.with(checkSeedText));
    app.add_option("--seconds", run.seconds, "Simulated seconds to run, 0 or more")
        ->type_name("S")
        ->default_str("600")
        ->transform(checks.seconds("--seconds", true));
    app.add_option("--every", run.every, "Simulated seconds between CSV rows, more than 0")
        ->type_name("S")
        ->default_str("1")
        ->transform(checks.seconds("--every", false));
    app.add_option("--max-agents", run.maxAgents,
                   "Stop a run, with a message, once its list holds more agents")
        ->type_name("N")
        ->default_str("200000")
        ->transform(checks.with(checkMaxAgentsText));
}

// Where the runs' outputs go besides the registry's (OutputOptions), and what is said on the
// way.
void addOutputOptions(CLI::App& app, Options& options, Checks& checks, std::string& scale) {
    addPlotScaleOption(app, checks, scale,
                       "Population axis of the plot: auto (logarithmic when the counts span "
                       "more than two decades), linear or log");
    app.add_option("--out", options.outDir,
                   "Folder of the experiment: its tables and pictures (made if missing)")
        ->type_name("DIR")
        ->transform(checks.fileName("--out"));
    app.add_option("--checkpoint-every", options.checkpointEvery,
                   "Simulated seconds between states written to the --save-state file")
        ->type_name("S")
        ->transform(checks.seconds("--checkpoint-every", false));
    app.add_flag("--quiet", options.quiet,
                 "Print neither progress nor a summary line per run; the CSV, notes (such as "
                 "a run stopped at --max-agents) and errors are still printed");
}

// How many runs, which of them this machine runs, and what they go on from; returns --resume.
CLI::Option* addExperimentOptions(CLI::App& app, Options& options, Checks& checks,
                                  std::string& shard) {
    app.add_option("--runs", options.experiment.runs,
                   "Runs with the seeds S, S+1, ... on all cores; {seed} in a --csv or --plot "
                   "name stands for each run's seed")
        ->type_name("N")
        ->default_str("1")
        ->transform(checks.with(checkRunsText));
    app.add_option("--shard", shard,
                   "Run only the runs whose number is K modulo N, into the --out folder of this "
                   "shard; `dreadmoor-sim merge` joins the shards")
        ->type_name("K/N");
    app.add_option("--max-runs", options.maxRuns,
                   "Refuse an experiment of more runs (settings times --runs)")
        ->type_name("N")
        ->default_str(std::to_string(defaultMaxRuns))
        ->transform(checks.with(checkMaxRunsText));
    return app
        .add_option("--resume", options.resumePattern,
                    "Go on with the run a state file holds, to --seconds in all; its seed, "
                    "step, field, populations and agent limit are the file's. Alone, with "
                    "--out: go on with the experiment there (its values from the folder's "
                    "experiment.txt), running only what is missing")
        ->type_name("[FILE]")
        ->expected(0, 1);
}

// What the parsed options say together, once the grid is read; the first refusal, or an
// empty string.
std::string readAfterParsing(const CLI::App& app, const std::string& shard,
                             const CLI::Option* resume, const GridParameters& parameters,
                             Options& options) {
    if (!shard.empty()) {
        const Problem problem = readShard(shard, options.experiment.shard);
        if (problem)
            return problem.text();
        if (options.outDir.empty())
            return "--shard needs --out, the folder of the shard's tables";
    }
    for (const char* name : {"seed", "seconds", "every", "runs", "max-agents", "shard"}) {
        if (app.count("--" + std::string(name)) != 0)
            options.given.insert(name);
    }
    options.resumeExperiment = resume->count() != 0 && options.resumePattern.empty();
    if (options.resumeExperiment && options.outDir.empty())
        return "--resume needs a state file, or --out with the experiment to go on with";
    // An experiment of runs that go on from saved states: forks of them, with other
    // parameters.
    options.experiment.from = options.resumePattern;
    if (options.experiment.from.find('\n') != std::string::npos) {
        return "--resume needs a file name without a line break";
    }
    options.seedFromClock = app.count("--seed") == 0;
    if (options.resumePattern.empty())
        return "";
    // A state holds every value of its run but the model's parameters, which fork it.
    std::vector<std::string> fromTheFile;
    for (const GridParameter& parameter : parameters.all()) {
        if (!parameter.setWithSet)
            fromTheFile.push_back(optionOf(parameter));
    }
    fromTheFile.push_back("--max-agents");
    for (const std::string& option : fromTheFile) {
        if (app.count(option) != 0)
            return option + " comes from the state that --resume reads; it cannot be given with it";
    }
    return "";
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args,
                                   const GridParameters& parameters,
                                   const OutputRegistry& outputs) {
    ParsedCommandLine parsed;
    Options& options = parsed.options;
    Checks checks;
    std::string scale;
    std::string shard;

    CLI::App app(
        "Runs the Dreadmoor outbreak without a window, as fast as the machine allows: the\n"
        "window program's starting population and update pass, at a fixed time step.",
        "dreadmoor-sim");
    app.footer(footer);
    app.get_formatter()->column_width(30);
    addVersionFlag(app);
    addRunOptions(app, options.experiment.base, checks);
    const GridOptions grid(app, parameters);
    const DesignOptions design(app, checks);
    const CLI::Option* resume = addExperimentOptions(app, options, checks, shard);
    const OutputOptions outputOptions(app, outputs, checks);
    addOutputOptions(app, options, checks, scale);

    bool answered = false;
    if (!parseArguments(app, args, checks, answered, parsed.text)) {
        if (answered)
            parsed.action = ParsedCommandLine::Action::help;
        return parsed;
    }
    parsed.text = grid.read(app, options.maxRuns, options.experiment, options.given);
    if (parsed.text.empty())
        parsed.text = readAfterParsing(app, shard, resume, parameters, options);
    if (parsed.text.empty())
        parsed.text = design.read(parameters, options);
    if (parsed.text.empty())
        parsed.text = outputOptions.read(options);
    if (!parsed.text.empty())
        return parsed;
    options.plotScale = plotScaleOf(scale);
    parsed.text = crossCheck(options, !options.seedFromClock);
    if (parsed.text.empty())
        parsed.action = ParsedCommandLine::Action::run;
    return parsed;
}

// What the experiment's folder holds: the runs done, a design grown there, an experiment
// stopped that only --resume may go on with. The refusal, or an empty string.
std::string prepareFolder(Options& options, ResumePoint& resumePoint) {
    takeGrownDesign(options);
    const Problem folder =
        findResumePoint(options.outDir, options.experiment, options.resumeExperiment, resumePoint);
    if (folder)
        return folder.text();
    if (options.resumeExperiment && !leftToRun(options.experiment, resumePoint)) {
        std::fprintf(stderr, "dreadmoor-sim: all runs in %s were done already: %s\n",
                     printable(options.outDir).c_str(),
                     options.experiment.shard.whole()
                         ? "its tables are written again, its summary and pictures drawn again"
                         : "its tables are written again");
    }
    long long finished = 0;
    long long runs = 0;
    if (!options.resumeExperiment && holdsUnfinishedExperiment(options, finished, runs)) {
        return "--out " + options.outDir + " holds this experiment, stopped with " +
               std::to_string(finished) + " of its " + std::to_string(runs) +
               " runs finished: add --resume to go on with it, or give another folder";
    }
    return "";
}

// What the options need before anything runs: the experiment of a folder to go on with, the
// states to go on from, the seed from the clock, gnuplot, outputs that can all be written,
// the folder's runs done. The first refusal, or an empty string.
std::string prepareRuns(Options& options, ResumePoint& resumePoint) {
    if (options.resumeExperiment) {
        std::string problem = takeRecordedExperiment(options);
        if (problem.empty())
            problem = crossCheck(options, true);
        if (!problem.empty())
            return problem;
    }
    if (!options.resumePattern.empty()) {
        const std::string problem = checkResumedStates(options);
        if (!problem.empty())
            return problem;
    } else if (options.seedFromClock) {
        // The window program's seed source; kept low enough that every seed of --runs fits.
        const auto room =
            static_cast<std::uint64_t>(largestSeed - (options.experiment.runs - 1) + 1);
        options.experiment.setSeed(static_cast<std::uint32_t>(millisecondClock() % room));
    }
    for (const OutputRequest& output : options.outputs) {
        if (output.entry->drawnByGnuplot && !gnuplotOnPath())
            return optionOf(*output.entry) +
                   " needs gnuplot (Debian package gnuplot-nox), which is not on the PATH";
    }
    // The checks above refused a name of standard output for several runs.
    std::string problem = takeStandardOutput(options);
    if (problem.empty())
        problem = firstOutputProblem(options);
    if (problem.empty() && !options.outDir.empty())
        problem = prepareFolder(options, resumePoint);
    return problem;
}

// After a stop, how to go on with an experiment that is not finished: the same command with
// --resume; for forks of a saved run, whose --resume names the state, the folder's alone.
void hintHowToGoOn(const Options& options, int argc, char** argv) {
    long long finished = 0;
    long long runs = 0;
    if (options.outDir.empty() ||
        !(holdsUnfinishedExperiment(options, finished, runs) || finished == 0))
        return;
    std::vector<std::string> command(argv, argv + argc);
    if (!options.experiment.from.empty())
        command = {argv[0], "--out", options.outDir, "--resume"};
    else if (!options.resumeExperiment)
        command.push_back("--resume");
    std::fprintf(stderr, "dreadmoor-sim: stopped; to go on with it: %s\n",
                 printable(shellCommand(command)).c_str());
}

int runCommandLineTool(int argc, char** argv) {
    ParsedCommandLine parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.action == ParsedCommandLine::Action::help) {
        std::fputs(parsed.text.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (parsed.action == ParsedCommandLine::Action::error)
        return badInput(parsed.text);

    Options& options = parsed.options;
    ResumePoint resumePoint;
    const std::string problem = prepareRuns(options, resumePoint);
    if (!problem.empty())
        return badInput(problem);
    for (const std::string& note : roundedIntervalNotes(options))
        std::fprintf(stderr, "dreadmoor-sim: %s\n", note.c_str());
    if (options.seedFromClock && options.resumePattern.empty()) {
        std::fprintf(stderr, "dreadmoor-sim: seed %u (from the clock; repeat with --seed %u)\n",
                     static_cast<unsigned>(options.experiment.base.seed),
                     static_cast<unsigned>(options.experiment.base.seed));
    }

    // A reader that goes away (a closed pipe, gnuplot failing) shows as a failed write,
    // which ends the work quietly or is reported, rather than a silent end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    installStopHandlers();

    if (!options.outDir.empty() && ::mkdir(options.outDir.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "dreadmoor-sim: --out: cannot make %s: %s\n",
                     printable(options.outDir).c_str(), std::strerror(errno));
        return 1;
    }

    // With an output on standard output the summary must not mix into it.
    const bool outputOnStdout =
        std::any_of(options.outputs.begin(), options.outputs.end(),
                    [](const OutputRequest& output) { return output.pattern.empty(); });
    std::FILE* const summaryOut = outputOnStdout ? stderr : stdout;
    const int status = options.experiment.design().untilCi > 0.0
                           ? runUntilNarrow(options, summaryOut, resumePoint)
                           : runReportedBatch(options, summaryOut, resumePoint);
    if (stopSignal() != 0) {
        hintHowToGoOn(options, argc, argv);
        endByStopSignal();
    }
    return status;
}
