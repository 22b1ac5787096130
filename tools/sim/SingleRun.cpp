#include "tools/sim/SingleRun.h"

#include <cstdio>
#include <memory>

#include "tools/sim/CommandLine.h"
#include "tools/sim/CsvWriter.h"
#include "tools/sim/PlotWriter.h"
#include "tools/sim/RunOutputs.h"
#include "tools/sim/RunSummary.h"

namespace {

std::string plotTitle(const RunConfig& config) {
    char title[200];
    std::snprintf(title, sizeof title,
                  "Dreadmoor outbreak, seed %u: %d humans and %d zombies on %d x %d, dt %g s",
                  static_cast<unsigned>(config.seed), config.population.humans,
                  config.population.zombies, config.width, config.height,
                  static_cast<double>(static_cast<float>(config.dt)));
    return title;
}

}  // namespace

RunReport runWithOutputs(const Options& options, std::uint32_t seed,
                         std::atomic<long long>* stepsDone) {
    RunReport report;
    report.seed = seed;
    RunConfig config = options.run;
    config.seed = seed;
    const std::string prefix = "seed " + std::to_string(seed) + ": ";

    std::unique_ptr<CsvWriter> csv;
    if (wantsCsv(options)) {
        csv = std::make_unique<CsvWriter>(csvPathFor(options, seed));
        if (!csv->writeHeader()) {
            report.messages.push_back(prefix + csv->error());
            report.failed = true;
            return report;
        }
    }
    const std::string plotPath = plotPathFor(options, seed);
    std::vector<Sample> samples;

    report.result = runSimulation(
        config,
        [&](const Sample& sample) {
            if (csv && !csv->writeRow(sample))
                return false;
            if (!plotPath.empty())
                samples.push_back(sample);
            return true;
        },
        stepsDone);

    if (report.result.abortedBySink) {
        report.messages.push_back(prefix + csv->error());
        report.failed = true;
        return report;
    }
    if (report.result.stoppedAtAgentLimit) {
        char note[160];
        std::snprintf(note, sizeof note,
                      "stopped at %.3f s: %lld agents, more than --max-agents %zu",
                      report.result.last.time, report.result.last.counts.agents, config.maxAgents);
        report.messages.push_back(prefix + note);
    }
    if (!plotPath.empty()) {
        const std::string failure = writePopulationPlot(samples, plotPath, plotTitle(config));
        if (!failure.empty()) {
            report.messages.push_back(prefix + failure);
            report.failed = true;
        }
    }
    report.summary = summaryLine(seed, report.result);
    return report;
}
