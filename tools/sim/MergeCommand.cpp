#include "tools/sim/MergeCommand.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "cli/OptionChecks.h"
#include "experiment/ShardMerge.h"
#include "platform/MessageText.h"
#include "platform/StopSignals.h"
#include "report/FolderReport.h"
#include "tools/sim/PlotScaleOption.h"
#include "tools/sim/SubcommandArguments.h"

namespace {

void say(const std::string& line) {
    std::fprintf(stderr, "dreadmoor-sim merge: %s\n", printable(line).c_str());
}

}  // namespace

int runMergeCommand(const std::vector<std::string>& args) {
    MergeConfig config;
    std::string scale;
    Checks checks;
    CLI::App app(
        "Joins the folders of an experiment's shards (dreadmoor-sim --shard K/N --out DIR) into\n"
        "the experiment's folder OUT: runs.csv, series.csv, events.csv, linelist.csv,\n"
        "linelist-contacts.csv, rt.csv, summary.csv, the pictures and experiment.txt (and a\n"
        "design's design.csv and sensitivity.csv) are then the same bytes as the experiment\n"
        "run in one command;\n"
        "timings.csv says on which host and how long each run ran.",
        "dreadmoor-sim merge");
    app.footer(
        "Refused (exit status 2): shards of different experiments or splits, a shard given\n"
        "twice, and missing runs (a shard not given, or runs its folder has not finished),\n"
        "which are named. Run the missing shard again (the same command, with --resume when\n"
        "its folder holds part of it) and merge again, or merge with --partial.");
    app.add_option("OUT", config.out, "The experiment's folder (made if missing)")
        ->required()
        ->transform(checks.fileName("OUT"));
    app.add_option("SHARD_DIR", config.shardDirs, "The shards' folders")->required();
    app.add_flag("--partial", config.partial,
                 "Merge the runs that are there, naming those missing (exit status 0)");
    addPlotScaleOption(app, checks, scale,
                       "Population axis of the pictures: auto, linear or log, as the "
                       "experiment's --plot-scale");
    const int answered = parseSubcommand(app, args, checks, "dreadmoor-sim merge");
    if (answered >= 0)
        return answered;
    config.report = folderReport(plotScaleOf(scale));
    installStopHandlers();
    config.stop = &stopFlag();

    const MergeOutcome outcome = mergeShards(config);
    if (!outcome.note.empty())
        say(outcome.note);
    if (outcome.status != 0) {
        say(outcome.problem);
        if (stopSignal() != 0)
            endByStopSignal();
        return outcome.status;
    }
    if (!outcome.missing.empty())
        say(outcome.missing);
    std::printf("merged %lld of %lld runs from %zu shards into %s\n", outcome.merged, outcome.runs,
                config.shardDirs.size(), config.out.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}
