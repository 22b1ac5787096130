// What sensitivity analysis costs. A Sobol design run by one dreadmoor-sim command beside the
// same runs as single commands one after another (processes of the built program, as a user
// runs them: the figure is runs per second), and the indices with their bootstrap for a design
// of 100,000 runs, against the same indices without the bootstrap.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "plan/RunPlan.h"
#include "report/Sensitivity.h"

namespace {

// Two parameters, eight base samples: 32 points of a minute each.
const std::string runArgs = " --seconds 60 --humans 20 --zombies 10 --quiet";
const std::string designArgs =
    " --design sobol --vary human.strength=5:30 --vary reach=10:30 --samples 8";

std::string scratch() {
    char dir[] = "/tmp/dreadmoor-bench-XXXXXX";
    return ::mkdtemp(dir) == nullptr ? "" : dir;
}

void shell(benchmark::State& state, const std::string& command) {
    if (std::system(command.c_str()) != 0)
        state.SkipWithError(("failed: " + command).c_str());
}

ExperimentConfig sobolExperiment(long long samples, const std::vector<std::string>& vary) {
    DesignConfig design;
    design.kind = DesignKind::sobol;
    design.samples = samples;
    for (const std::string& text : vary) {
        DesignRange range;
        // The ranges are the benchmark's own: one refused is a fault here, not a measurement.
        if (const Problem problem = readVary(text, standardGridParameters(), range))
            throw std::logic_error(problem.text());
        design.vary.push_back(range);
    }
    ExperimentConfig experiment;
    experiment.setDesign(design);
    return experiment;
}

void designCommand(benchmark::State& state) {
    const std::string dir = scratch();
    for (auto _ : state)
        shell(state, std::string(DREADMOOR_SIM) + runArgs + designArgs + " --seed 1 --out " + dir +
                         "/design-$$ > /dev/null 2>&1");
    state.counters["runs_per_s"] = benchmark::Counter(
        40.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    shell(state, "rm -rf " + dir);
}

// The same 40 runs, each its own command with --set of its point's values and its seed.
void singleCommands(benchmark::State& state) {
    const std::vector<std::string> vary = {"human.strength=5:30", "reach=10:30"};
    ExperimentConfig experiment = sobolExperiment(8, vary);
    experiment.setSeed(1);
    const RunPlan plan = runPlanOf(experiment);
    const PlanDesign& design = *plan.design();
    std::vector<std::string> commands;
    for (long long point = 0; point < plan.settings(); ++point) {
        std::string command =
            std::string(DREADMOOR_SIM) + runArgs + " --csv /dev/null --seed " +
            std::to_string(plan.configOf(point, experiment.base).seed);
        for (std::size_t i = 0; i < vary.size(); ++i) {
            command += " --set " + design.config.vary[i].parameter->name + "=" +
                       plan.axes()[design.axes[i]].values[static_cast<std::size_t>(point)].text;
        }
        commands.push_back(command + " > /dev/null");
    }
    for (auto _ : state) {
        for (const std::string& command : commands)
            shell(state, command);
    }
    state.counters["runs_per_s"] = benchmark::Counter(
        static_cast<double>(commands.size() * static_cast<std::size_t>(state.iterations())),
        benchmark::Counter::kIsRate);
}

// 12,500 base samples of six parameters and the dummy: 112,500 points of one run each, with outcomes
// that depend on the points' values as a model's would.
void indices(benchmark::State& state) {
    ExperimentConfig experiment =
        sobolExperiment(12500, {"human.speed=30:60", "zombie.speed=10:30", "human.strength=5:30",
                                "zombie.strength=10:30", "reach=10:30", "rising_delay=2:20"});
    const RunPlan plan = runPlanOf(experiment);
    std::vector<RunOutcome> outcomes;
    for (long long run = 0; run < plan.runs(); ++run) {
        const RunConfig config = plan.configOf(run, experiment.base);
        const double speed = config.params.human.speed - config.params.zombie.speed;
        RunOutcome outcome;
        outcome.run = run;
        outcome.winner =
            speed + std::sin(config.params.reach) > 25 ? Winner::humans : Winner::zombies;
        outcome.decidedAt = 100.0 + config.params.risingDelay * config.params.zombie.strength;
        outcome.livingHumans = static_cast<long long>(speed);
        outcome.livingZombies = static_cast<long long>(config.params.zombie.strength);
        outcome.largestList = static_cast<long long>(config.params.human.strength * 3);
        outcomes.push_back(outcome);
    }
    BootstrapSettings bootstrap;
    bootstrap.resamples = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const std::vector<SensitivityRow> rows = sensitivityOf(plan, experiment.base, outcomes, bootstrap);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["runs"] = static_cast<double>(outcomes.size());
}

BENCHMARK(designCommand)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
BENCHMARK(singleCommands)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
BENCHMARK(indices)->Arg(0)->Arg(1000)->ArgName("resamples")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
