#include "tools/sim/RunOutputs.h"

#include <cstdio>
#include <memory>

#include "tools/sim/Csv.h"
#include "tools/sim/OutputPaths.h"
#include "tools/sim/Plot.h"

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

const char* endedAt(const RunResult& result) {
    if (result.stoppedAtAgentLimit)
        return "stopped at the agent limit at";
    return result.interrupted ? "interrupted at" : "at";
}

}  // namespace

std::string summaryLine(std::uint32_t seed, const RunResult& result) {
    char verdict[96];
    const Outcome& outcome = result.outcome;
    if (outcome.winner == Winner::undecided) {
        std::snprintf(verdict, sizeof verdict, "undecided");
    } else if (outcome.winner == Winner::nobody) {
        std::snprintf(verdict, sizeof verdict, "nobody left at %.3f s", outcome.time);
    } else {
        std::snprintf(verdict, sizeof verdict, "%s won at %.3f s", winnerName(outcome.winner),
                      outcome.time);
    }
    const PopulationCounts& c = result.last.counts;
    char line[512];
    std::snprintf(line, sizeof line,
                  "seed %u: %s; %s %.3f s: %lld agents, %lld living humans (%lld + %lld), "
                  "%lld living zombies, %lld dead awaiting rising, %lld births, %lld risings, "
                  "%lld human deaths, %lld zombie deaths",
                  static_cast<unsigned>(seed), verdict, endedAt(result), result.last.time, c.agents,
                  c.livingHumansTotal(), c.livingHumans[0], c.livingHumans[1], c.livingZombies,
                  c.deadAwaitingRising, c.births, c.risings, c.humanDeaths, c.zombieDeaths);
    return line;
}

RunReport runWithOutputs(const Options& options, std::uint32_t seed, RunProgress* progress,
                         const std::atomic<bool>* stop) {
    RunReport report;
    report.seed = seed;
    RunConfig config = options.run;
    config.seed = seed;
    const std::string prefix = "seed " + std::to_string(seed) + ": ";
    auto fail = [&](const std::string& message) {
        // A write cut short by a stop is the stop, not a failure of its own.
        if (stop != nullptr && stop->load())
            return;
        report.messages.push_back(prefix + message);
        report.failed = true;
    };

    std::unique_ptr<CsvWriter> csv;
    if (wantsCsv(options)) {
        csv = std::make_unique<CsvWriter>(csvPathFor(options, seed), stop);
        if (!csv->writeHeader()) {
            report.readerGone = csv->readerGone();
            if (!report.readerGone)
                fail(csv->error());
            return report;
        }
    }
    const std::string plotPath = plotPathFor(options, seed);
    std::unique_ptr<PopulationPlot> plot;
    if (!plotPath.empty())
        plot = std::make_unique<PopulationPlot>(plotPath, options.plotScale);

    report.result = runSimulation(
        config,
        [&](const Sample& sample) {
            return (!csv || csv->writeRow(sample)) && (!plot || plot->addRow(sample));
        },
        progress, stop);

    if (csv && !csv->finish()) {
        report.readerGone = csv->readerGone();
        if (!report.readerGone)
            fail(csv->error());
        return report;
    }
    if (report.result.stoppedAtAgentLimit) {
        char note[160];
        std::snprintf(note, sizeof note,
                      "stopped at %.3f s: %lld agents, more than --max-agents %zu",
                      report.result.last.time, report.result.last.counts.agents, config.maxAgents);
        report.messages.push_back(prefix + note);
    }
    if (plot && !report.result.interrupted) {
        const std::string failure =
            plot->draw(plotTitle(config), report.result.outcome, report.result.last.time, stop);
        if (!failure.empty())
            fail(failure);
    }
    report.summary = summaryLine(seed, report.result);
    return report;
}
