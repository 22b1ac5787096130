#include "tools/sim/ShardMerge.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include "platform/Files.h"
#include "tools/sim/CommandLine.h"
#include "tools/sim/ExperimentResume.h"
#include "tools/sim/ExperimentTables.h"
#include "tools/sim/OptionChecks.h"
#include "tools/sim/PlotScaleOption.h"
#include "tools/sim/RunPlan.h"

namespace {

// One shard's folder, as its record and tables have it.
struct ShardFolder {
    std::string dir;
    Options experiment;  // the whole experiment, without the shard
    Shard shard;
    ResumePoint finished;
};

// The experiment and shard that a folder's experiment.txt records, read as the command line
// reads them, so that every value passes the same checks. The refusal, or an empty string.
std::string readRecord(ShardFolder& folder) {
    const std::string& dir = folder.dir;
    const std::string path = recordPathIn(dir);
    std::string record;
    if (!readWholeFile(path, record))
        return dir + " holds no experiment (no readable experiment.txt)";
    std::istringstream lines(record);
    std::string line;
    std::getline(lines, line);
    const std::string unreadable = path + " is not an experiment record that this version reads";
    if (line != "dreadmoor-sim experiment")
        return unreadable;
    // Its runs passed the --max-runs of the command that made it.
    std::vector<std::string> args = {"--out", dir, "--max-runs", "10000000"};
    while (std::getline(lines, line)) {
        const std::string::size_type space = line.find(' ');
        if (space == std::string::npos || space == 0)
            return unreadable;
        args.push_back("--" + line.substr(0, space));
        args.push_back(line.substr(space + 1));
    }
    ParsedCommandLine parsed = parseCommandLine(args);
    if (parsed.action != ParsedCommandLine::Action::run)
        return unreadable + " (" + parsed.text + ")";
    if (experimentRecord(parsed.options) != record)
        return unreadable;
    folder.experiment = parsed.options;
    folder.shard = folder.experiment.shard;
    folder.experiment.shard = Shard();
    return "";
}

std::string shardName(const Shard& shard) {
    return std::to_string(shard.index) + "/" + std::to_string(shard.count);
}

// "3, 7, 11": the first few of a list that may be long, and how many in all.
std::string runList(const std::vector<long long>& runs) {
    const std::size_t shown = 8;
    std::string text;
    for (std::size_t i = 0; i < runs.size() && i < shown; ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(runs[i]);
    if (runs.size() > shown)
        text += ", ... (" + std::to_string(runs.size()) + " in all)";
    return (runs.size() == 1 ? "run " : "runs ") + text;
}

bool sameFolder(const std::string& a, const std::string& b) {
    struct stat first, second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The shards checked against each other; the refusal, or an empty string.
std::string checkShards(const std::vector<ShardFolder>& shards, const std::string& out) {
    const ShardFolder& first = shards.front();
    const std::string record = experimentRecord(first.experiment);
    for (std::size_t i = 0; i < shards.size(); ++i) {
        const ShardFolder& shard = shards[i];
        if (sameFolder(shard.dir, out))
            return out + " is one of the shards; merge into a folder of its own";
        if (experimentRecord(shard.experiment) != record) {
            return first.dir + " and " + shard.dir +
                   " hold different experiments (see their experiment.txt)";
        }
        if (shard.shard.count != first.shard.count) {
            return first.dir + " is shard " + shardName(first.shard) + " and " + shard.dir +
                   " shard " + shardName(shard.shard) + ": they split the experiment differently";
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (shards[j].shard.index == shard.shard.index) {
                return "shard " + shardName(shard.shard) + " is given twice: " + shards[j].dir +
                       " and " + shard.dir;
            }
        }
    }
    if (recordsOtherExperiment(out, record))
        return out + " holds a different experiment (see its experiment.txt)";
    return "";
}

// Which shard folder holds each run, -1 where none has it finished; and what is missing, in
// one line, or an empty string.
std::string findRuns(const std::vector<ShardFolder>& shards, long long runs,
                     std::vector<int>& source) {
    const long long count = shards.front().shard.count;
    std::vector<int> folderOf(static_cast<std::size_t>(count), -1);
    for (std::size_t i = 0; i < shards.size(); ++i)
        folderOf[static_cast<std::size_t>(shards[i].shard.index)] = static_cast<int>(i);
    source.assign(static_cast<std::size_t>(runs), -1);
    std::vector<std::vector<long long>> missingOf(static_cast<std::size_t>(count));
    long long missing = 0;
    for (long long run = 0; run < runs; ++run) {
        const int folder = folderOf[static_cast<std::size_t>(run % count)];
        if (folder >= 0 &&
            shards[static_cast<std::size_t>(folder)].finished.done[static_cast<std::size_t>(run)])
            source[static_cast<std::size_t>(run)] = folder;
        else {
            missingOf[static_cast<std::size_t>(run % count)].push_back(run);
            ++missing;
        }
    }
    if (missing == 0)
        return "";
    std::string text = std::to_string(missing) + " of " + std::to_string(runs) + " runs missing: ";
    std::string parts;
    for (long long index = 0; index < count; ++index) {
        const std::vector<long long>& lost = missingOf[static_cast<std::size_t>(index)];
        if (lost.empty())
            continue;
        const int folder = folderOf[static_cast<std::size_t>(index)];
        parts += parts.empty() ? "" : "; ";
        parts += folder < 0
                     ? "shard " + std::to_string(index) + "/" + std::to_string(count) +
                           " is not given (" + runList(lost) + ")"
                     : shards[static_cast<std::size_t>(folder)].dir + " lacks " + runList(lost);
    }
    return text + parts;
}

int refuse(const std::string& line) {
    std::fprintf(stderr, "dreadmoor-sim merge: %s\n", line.c_str());
    return 2;
}

int failed(const std::string& line) {
    std::fprintf(stderr, "dreadmoor-sim merge: %s\n", line.c_str());
    return 1;
}

}  // namespace

int runMergeTool(const std::vector<std::string>& args) {
    std::string out;
    std::vector<std::string> dirs;
    bool partial = false;
    std::string scale;
    Checks checks;
    CLI::App app(
        "Joins the folders of an experiment's shards (dreadmoor-sim --shard K/N --out DIR) into\n"
        "the experiment's folder OUT: runs.csv, series.csv, summary.csv, the pictures and\n"
        "experiment.txt are then the same bytes as the experiment run in one command;\n"
        "timings.csv says on which host and how long each run ran.",
        "dreadmoor-sim merge");
    app.footer(
        "Refused (exit status 2): shards of different experiments or splits, a shard given\n"
        "twice, and missing runs (a shard not given, or runs its folder has not finished),\n"
        "which are named. Run the missing shard again (the same command, with --resume when\n"
        "its folder holds part of it) and merge again, or merge with --partial.");
    app.add_option("OUT", out, "The experiment's folder (made if missing)")
        ->required()
        ->transform(checks.fileName("OUT"));
    app.add_option("SHARD_DIR", dirs, "The shards' folders")->required();
    app.add_flag("--partial", partial,
                 "Merge the runs that are there, naming those missing (exit status 0)");
    addPlotScaleOption(app, checks, scale,
                       "Population axis of the pictures: auto, linear or log, as the "
                       "experiment's --plot-scale");
    bool helpAsked = false;
    std::string text;
    if (!parseArguments(app, args, checks, helpAsked, text)) {
        if (!helpAsked)
            return refuse(text);
        std::fputs(text.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    std::vector<ShardFolder> shards;
    for (const std::string& dir : dirs) {
        ShardFolder shard;
        shard.dir = dir;
        const std::string problem = readRecord(shard);
        if (!problem.empty())
            return refuse(problem);
        shards.push_back(shard);
    }
    const std::string problem = checkShards(shards, out);
    if (!problem.empty())
        return refuse(problem);

    Options options = shards.front().experiment;
    options.outDir = out;
    options.plotScale = plotScaleOf(scale);
    const RunPlan plan = runPlanOf(options);
    for (ShardFolder& shard : shards)
        shard.finished = finishedRunsIn(shard.dir, plan.runs());
    std::vector<int> source;
    const std::string missing = findRuns(shards, plan.runs(), source);
    if (!missing.empty() && !partial)
        return refuse(missing + ". Run those again, or merge what is there with --partial");

    if (::mkdir(out.c_str(), 0777) != 0 && errno != EEXIST)
        return failed("cannot make " + out + ": " + std::strerror(errno));
    std::vector<std::unique_ptr<FinishedTables>> sources;
    for (const ShardFolder& shard : shards)
        sources.push_back(std::make_unique<FinishedTables>(shard.finished));
    ExperimentTables tables(out, plan, options.run, options.plotScale, nullptr);
    bool written = tables.start(experimentRecord(options));
    long long merged = 0;
    for (long long run = 0; written && run < plan.runs(); ++run) {
        const int folder = source[static_cast<std::size_t>(run)];
        if (folder >= 0) {
            written = tables.addFrom(*sources[static_cast<std::size_t>(folder)], run);
            ++merged;
        }
    }
    written = tables.finish(true) && written;
    if (!tables.note().empty())
        std::fprintf(stderr, "dreadmoor-sim merge: %s\n", tables.note().c_str());
    if (!written)
        return failed(tables.error());
    if (!missing.empty())
        std::fprintf(stderr, "dreadmoor-sim merge: %s\n", missing.c_str());
    std::printf("merged %lld of %lld runs from %zu shards into %s\n", merged, plan.runs(),
                shards.size(), out.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}
