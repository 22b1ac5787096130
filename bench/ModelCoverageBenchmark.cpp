// Whether the calibration's credible intervals mean what they say on the model itself:
// simulation-based calibration (Talts et al. 2018) over 20 synthetic outbreaks. Each truth
// is drawn from the prior, its outbreak made by a run with a seed the calibration never sees,
// and the model calibrated to it as the guide's example is (60 humans, 20 zombies, the
// living and the dead awaiting rising every 2 s for 40 s). A calibrated posterior holds the
// truth in its 90% interval in about 90% of the data sets and in its 50% interval in about
// half; the posterior ranks of the truths are then uniform. It reports those shares and the
// simulations they took.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/SeededStream.h"
#include "analysis/Statistics.h"
#include "calibrate/Calibrate.h"
#include "calibrate/ModelSimulator.h"
#include "plan/GridParameters.h"

namespace {

constexpr int dataSets = 20;

void modelCoverage(benchmark::State& state) {
    const auto particles = static_cast<long long>(state.range(0));
    const auto budget = static_cast<long long>(state.range(1));
    const std::vector<std::string> varied = {"rising_delay=1:30", "human.strength=2:40"};
    int in50 = 0, in90 = 0, intervals = 0;
    long long simulations = 0;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("dreadmoor-coverage-" + std::to_string(::getpid()));
    for (auto _ : state) {
        SeededStream truths(2018);
        for (int d = 0; d < dataSets; ++d) {
            CalibrateConfig config;
            config.base.population.humans = 60;
            config.base.population.zombies = 20;
            config.base.seconds = 40.0;
            for (const std::string& text : varied) {
                DesignRange range;
                if (readVary(text, standardGridParameters(), range))
                    state.SkipWithError("a --vary of the benchmark is refused");
                config.vary.push_back(range);
            }
            config.observed.columns = {"living_humans_gender0", "living_humans_gender1",
                                       "living_zombies", "dead_awaiting_rising"};
            for (int t = 0; t <= 20; ++t)
                config.observed.times.push_back(2.0 * t);
            config.observed.statistics.assign(4 * 21, 0.0);
            // The truth from the prior; its outbreak from a seed no calibration uses.
            const ModelSimulator maker(config.base, config.vary, config.observed);
            std::vector<double> truth;
            for (const DesignRange& range : config.vary)
                truth.push_back(range.lowValue +
                                (range.highValue - range.lowValue) * truths.uniform());
            bool interrupted = false;
            config.observed.statistics =
                maker.simulate(truth, 3000000000u + static_cast<std::uint32_t>(d), nullptr,
                               interrupted);
            config.settings.particles = particles;
            config.settings.seed = static_cast<std::uint32_t>(100000 * d);
            config.rules.budget = budget;
            config.outDir = (root / std::to_string(d)).string();
            std::filesystem::create_directories(root);
            const CalibrateOutcome outcome = runCalibrate(config);
            if (outcome.status != 0) {
                state.SkipWithError(outcome.problem.c_str());
                break;
            }
            simulations += outcome.simulations;
            for (std::size_t a = 0; a < truth.size(); ++a) {
                const ParameterSummary& s = outcome.summary[a];
                in50 += truth[a] >= s.low50 && truth[a] <= s.high50 ? 1 : 0;
                in90 += truth[a] >= s.low90 && truth[a] <= s.high90 ? 1 : 0;
                ++intervals;
            }
        }
    }
    std::filesystem::remove_all(root);
    state.counters["data_sets"] = dataSets;
    state.counters["intervals"] = intervals;
    state.counters["in50_share"] = intervals > 0 ? static_cast<double>(in50) / static_cast<double>(intervals) : 0.0;
    state.counters["in90_share"] = intervals > 0 ? static_cast<double>(in90) / static_cast<double>(intervals) : 0.0;
    // Forty intervals tell a share only to about ten points either way: its Wilson interval.
    if (intervals > 0) {
        const Interval wilson = wilsonInterval(in90, intervals);
        state.counters["in90_low95"] = wilson.low;
        state.counters["in90_high95"] = wilson.high;
    }
    state.counters["simulations"] = static_cast<double>(simulations);
}

}  // namespace

BENCHMARK(modelCoverage)
    ->Args({100, 2000})
    ->ArgNames({"particles", "budget"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

BENCHMARK_MAIN();
