#include "experiment/ShardMerge.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "experiment/ExperimentResume.h"
#include "experiment/ExperimentTables.h"
#include "plan/ExperimentRecord.h"
#include "plan/RunPlan.h"
#include "platform/Files.h"

namespace {

// One shard's folder, as its record and tables have it.
struct ShardFolder {
    std::string dir;
    ExperimentConfig experiment;  // the whole experiment, without the shard
    Shard shard;
    ResumePoint finished;
};

// The experiment and shard that a folder's experiment.txt records. The refusal, or an empty
// string.
std::string readRecord(ShardFolder& folder, const GridParameters& parameters) {
    const std::string& dir = folder.dir;
    const std::string path = recordPathIn(dir);
    std::string record;
    if (readRecordIn(dir, record))
        return dir + " holds no experiment (no readable experiment.txt)";
    const Problem problem = readExperimentRecord(record, parameters, folder.experiment);
    if (problem)
        return path + " is not an experiment record that this version reads (" + problem.text() +
               ")";
    folder.shard = folder.experiment.shard;
    folder.experiment.shard = Shard();
    return "";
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

MergeOutcome refused(const std::string& line) {
    MergeOutcome outcome;
    outcome.status = 2;
    outcome.problem = line;
    return outcome;
}

// The shards' folders, read and checked against each other and OUT; the refusal, or an
// empty string.
std::string readShards(const MergeConfig& config, std::vector<ShardFolder>& shards) {
    for (const std::string& dir : config.shardDirs) {
        ShardFolder shard;
        shard.dir = dir;
        const std::string problem = readRecord(shard, *config.parameters);
        if (!problem.empty())
            return problem;
        shards.push_back(shard);
    }
    return checkShards(shards, config.out);
}

}  // namespace

MergeOutcome mergeShards(const MergeConfig& config) {
    std::vector<ShardFolder> shards;
    const std::string problem = readShards(config, shards);
    if (!problem.empty())
        return refused(problem);

    const ExperimentConfig& experiment = shards.front().experiment;
    const RunPlan plan = runPlanOf(experiment);
    for (ShardFolder& shard : shards) {
        shard.finished = finishedRunsIn(shard.dir, plan, experiment);
        if (!shard.finished.problem.empty())
            return refused(shard.finished.problem);
    }
    std::vector<int> source;
    MergeOutcome outcome;
    outcome.runs = plan.runs();
    outcome.missing = findRuns(shards, plan.runs(), source);
    if (!outcome.missing.empty() && !config.partial)
        return refused(outcome.missing +
                       ". Run those again, or merge what is there with --partial");

    const std::string& out = config.out;
    struct stat there {};
    if (::stat(out.c_str(), &there) == 0 && !S_ISDIR(there.st_mode))
        return refused(out + " is there and is not a folder: merge into a folder");
    if (::mkdir(out.c_str(), 0777) != 0 && errno != EEXIST) {
        outcome.status = 1;
        outcome.problem = "cannot make " + out + ": " + std::strerror(errno);
        return outcome;
    }
    std::vector<std::unique_ptr<FinishedTables>> sources;
    for (const ShardFolder& shard : shards)
        sources.push_back(std::make_unique<FinishedTables>(shard.finished, plan));
    ExperimentTables tables(out, plan, experiment.base, nullptr);
    // OUT may hold a good merge already: it stays as it was unless the new one is whole.
    tables.keepOldTablesOnFailure();
    Problem failed = tables.start(experimentRecord(experiment));
    const auto stopped = [&] { return config.stop != nullptr && config.stop->load(); };
    for (long long run = 0; !failed && !stopped() && run < plan.runs(); ++run) {
        const int folder = source[static_cast<std::size_t>(run)];
        if (folder >= 0) {
            failed = tables.addFrom(*sources[static_cast<std::size_t>(folder)], run);
            ++outcome.merged;
        }
    }
    if (stopped()) {
        // The new tables are dropped with the tables object, the old ones kept.
        outcome.status = 1;
        outcome.problem = "stopped; " + out + " is as it was";
        return outcome;
    }
    // The tables' first failure, the start's or a run's included.
    if (const Problem unfinished = tables.finish()) {
        outcome.status = 1;
        outcome.problem = unfinished.text();
        return outcome;
    }
    if (config.report) {
        const ReportEnd end =
            config.report({out, plan, experiment.base, tables.outcomes(), nullptr});
        outcome.note = end.note;
        if (end.error) {
            outcome.status = 1;
            outcome.problem = end.error.text();
        }
    }
    return outcome;
}
