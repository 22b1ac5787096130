#include "python/ExperimentRun.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "experiment/BatchRunner.h"
#include "experiment/ExperimentResume.h"
#include "report/FolderReport.h"
#include "run/SimulationRun.h"

namespace {

// The batch puts a run in its tables only once the run has a summary line.
std::string verdictOf(std::uint32_t seed, const RunResult& result) {
    char line[160];
    const Outcome& outcome = result.outcome;
    if (outcome.winner == Winner::undecided)
        std::snprintf(line, sizeof line, "seed %u: undecided", static_cast<unsigned>(seed));
    else
        std::snprintf(line, sizeof line, "seed %u: %s at %.3f s", static_cast<unsigned>(seed),
                      winnerName(outcome.winner), outcome.time);
    return line;
}

RunReport runOneSetting(const RunConfig& config, const RunControl& control,
                        const RowSink& seriesRows) {
    RunReport report;
    SimulationRun run(config);
    report.result = runSimulation(
        run, [&](const Sample& sample) { return !seriesRows || seriesRows(sample); }, control);
    if (report.result.stoppedAtAgentLimit) {
        char note[160];
        std::snprintf(note, sizeof note,
                      "seed %u: stopped at %.3f s: %lld agents, more than max_agents %zu",
                      static_cast<unsigned>(config.seed), report.result.last.time,
                      report.result.last.counts.agents, config.maxAgents);
        report.messages.push_back(note);
    }
    report.summary = verdictOf(config.seed, report.result);
    return report;
}

}  // namespace

ExperimentEnd runExperimentInto(const ExperimentConfig& experiment, const std::string& out,
                                bool resume, std::atomic<bool>& stop) {
    ExperimentEnd end;
    if (out.empty()) {
        end.refusal = "out needs a folder name, not an empty one";
        return end;
    }
    BatchConfig config;
    config.experiment = experiment;
    config.outDir = out;
    config.report = folderReport(PlotScale::automatic);
    end.refusal = findResumePoint(out, experiment, resume, config.resume).text();
    if (!end.refusal.empty())
        return end;
    if (::mkdir(out.c_str(), 0777) != 0 && errno != EEXIST) {
        end.failures.push_back("cannot make " + out + ": " + std::strerror(errno));
        return end;
    }

    BatchEvents events;
    events.reported = [&](long long, const RunReport& report) {
        for (const std::string& message : report.messages)
            (report.failed ? end.failures : end.notes).push_back(message);
    };
    std::vector<std::string> batchLines;
    events.message = [&](const std::string& line) { batchLines.push_back(line); };
    if (runBatch(config, runOneSetting, stop, events) != 0) {
        // The batch's own lines say what failed.
        end.failures.insert(end.failures.end(), batchLines.begin(), batchLines.end());
        if (batchLines.empty())
            end.failures.push_back("a worker process of the experiment ended abnormally");
    } else {
        end.notes.insert(end.notes.end(), batchLines.begin(), batchLines.end());
    }
    return end;
}
