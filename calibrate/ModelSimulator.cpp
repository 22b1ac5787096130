/*
 * Turns one parameter proposal into the summary statistics a calibration compares. It builds the
 * run's configuration from a fixed base, the varied parameters and a seed, runs the simulation,
 * and samples the fitted columns at each observed time. The constructor converts the observed
 * times to step numbers once and picks a row interval so the run emits rows at those steps.
 * check() refuses curves whose times a run cannot reach exactly, and is meant to pass before
 * simulate() is used. onEveryCore spreads independent calls such as these runs over threads.
 */
#include "calibrate/ModelSimulator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <thread>

#include "plan/GridParameters.h"
#include "run/Simulation.h"
#include "run/SimulationRun.h"
#include "run/StepPlan.h"

namespace {

// Maps a fitted column name to its census count. Any name not listed falls through to zombie
// deaths, so this relies on the names having passed the fittable check when the curve was read.
double countOf(const PopulationCounts& c, const std::string& column) {
    if (column == "agents")
        return static_cast<double>(c.agents);
    if (column == "living_humans")
        return static_cast<double>(c.livingHumansTotal());
    if (column == "living_humans_gender0")
        return static_cast<double>(c.livingHumans[0]);
    if (column == "living_humans_gender1")
        return static_cast<double>(c.livingHumans[1]);
    if (column == "living_zombies")
        return static_cast<double>(c.livingZombies);
    if (column == "dead_awaiting_rising")
        return static_cast<double>(c.deadAwaitingRising);
    if (column == "births")
        return static_cast<double>(c.births);
    if (column == "risings")
        return static_cast<double>(c.risings);
    if (column == "human_deaths")
        return static_cast<double>(c.humanDeaths);
    return static_cast<double>(c.zombieDeaths);  // the fittable columns are checked on reading
}

}  // namespace

ModelSimulator::ModelSimulator(RunConfig base, std::vector<DesignRange> vary,
                               ObservedCurve observed)
    : base_(std::move(base)), vary_(std::move(vary)), observed_(std::move(observed)) {
    // interval ends as the greatest common divisor of all observed steps, so every observed step
    // is a multiple of it. gcd with 0 returns the other value, so a time of 0, or an out-of-range
    // step clamped to 0, leaves it unchanged.
    long long interval = 0;
    for (const double time : observed_.times) {
        // Beyond the most steps a run may take, no step: check() refuses it.
        const double steps = time / base_.dt;
        // Example: dt 0.5 and times 10, 20, 30 give steps 20, 40, 60 and an interval of 20, so
        // every becomes 10 s.
        const long long step = steps <= maxSteps ? std::llround(steps) : -1;
        steps_.push_back(step);
        interval = std::gcd(interval, std::max(step, 0LL));
    }
    // Rows only where they are compared: every interval steps, as --every would take them.
    base_.every = static_cast<double>(std::max(interval, 1LL)) * base_.dt;
    // runsTooLong is tested first, so planSteps is only asked about runs that check() can accept.
    // If the plan would not place rows exactly interval steps apart, a row every step still
    // contains each observed step.
    if (!runsTooLong() &&
        planSteps(base_.seconds, base_.dt, base_.every).rowInterval != std::max(interval, 1LL))
        base_.every = base_.dt;
}

bool ModelSimulator::runsTooLong() const {
    // The negated <= makes a NaN step count also count as too long.
    return !(base_.seconds / base_.dt <= maxSteps);
}

Problem ModelSimulator::check() const {
    for (const DesignRange& range : vary_) {
        if (range.parameter->name == "dt")
            return "--vary dt: the runs are compared at the observed times, which need one --dt";
    }
    for (std::size_t i = 0; i < observed_.times.size(); ++i) {
        // Each time must map to a step in range and land on that step's time within half a
        // microsecond times (1 + time). Example: with dt 0.4, 1.5 s rounds to step 4 at 1.6 s and
        // is refused, while 1.2000001 s passes as step 3.
        const double time = observed_.times[i];
        if (steps_[i] < 0)
            return "--observed has a row at " + std::to_string(time) + " s, beyond the " +
                   exactNumber(maxSteps) + " steps of --dt a run may take";
        // The CSV prints times to the microsecond.
        if (std::fabs(static_cast<double>(steps_[i]) * base_.dt - time) > 5e-7 * (1.0 + time))
            return "--observed has a row at " + std::to_string(time) +
                   " s, which is not a whole number of steps of --dt";
    }
    if (runsTooLong())
        return "--seconds makes the runs longer than " + exactNumber(maxSteps) + " steps of --dt";
    // steps_.back() is the largest observed step because the times rise. It needs at least one
    // observed time, which readObservedCurve guarantees.
    if (steps_.back() > planSteps(base_.seconds, base_.dt, base_.every).steps)
        return "--seconds ends the runs before the last observed time, " +
               std::to_string(observed_.times.back()) + " s";
    return "";
}

RunConfig ModelSimulator::configOf(const ParameterVector& values, std::uint32_t seed) const {
    // The base is copied, so each call is independent. values[p] belongs to vary_[p], the same
    // order priors() returns.
    RunConfig config = base_;
    config.seed = seed;
    for (std::size_t p = 0; p < vary_.size(); ++p)
        vary_[p].parameter->apply(config, values[p]);
    return config;
}

std::vector<Prior> ModelSimulator::priors() const {
    std::vector<Prior> priors;
    for (const DesignRange& range : vary_) {
        // Ranges marked whole become integer priors, with their bounds rounded to the nearest
        // whole number.
        priors.push_back(
            range.whole ? integerPrior(range.parameter->name, std::llround(range.lowValue),
                                       std::llround(range.highValue))
                        : uniformPrior(range.parameter->name, range.lowValue, range.highValue));
    }
    return priors;
}

std::vector<double> ModelSimulator::simulate(const ParameterVector& values, std::uint32_t seed,
                                             const std::atomic<bool>* stop,
                                             bool& interrupted) const {
    const std::size_t times = observed_.times.size();
    // The layout is column-major, matching ObservedCurve::statistics. With 2 columns and 3 times,
    // column 1 at time 2 is statistic 1*3+2 = 5.
    std::vector<double> statistics(observed_.columns.size() * times, 0.0);
    std::size_t next = 0;  // the next observed time to take
    PopulationCounts last;
    auto take = [&](const PopulationCounts& counts) {
        for (std::size_t c = 0; c < observed_.columns.size(); ++c)
            statistics[c * times + next] = countOf(counts, observed_.columns[c]);
        ++next;
    };
    const RunConfig config = configOf(values, seed);
    SimulationRun run(config);
    RunControl control;
    control.stop = stop;
    const RunResult result = runSimulation(
        run,
        [&](const Sample& sample) {
            last = sample.counts;
            // One sample can cover several observed times, for example when they fall between
            // rows. Each of them takes the counts of the first sample at or after its step.
            while (next < times && static_cast<double>(steps_[next]) * config.dt <= sample.time) {
                take(sample.counts);
            }
            // Returning false asks the run to end early.
            return next < times;  // nothing after the last observed time is needed
        },
        control);
    interrupted = result.interrupted;
    // Times the run never reached get the last counts seen. If no sample arrived at all, they get
    // default-constructed counts.
    while (next < times)
        take(last);
    return statistics;
}

void onEveryCore(std::size_t count, std::size_t threads,
                 const std::function<void(std::size_t)>& answer) {
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    // With count 0, no thread starts and work() returns at once.
    threads = std::min(threads, count);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The atomic counter hands each index to exactly one thread. The calling thread works too,
        // so only threads - 1 workers are started.
        for (std::size_t i = next++; i < count; i = next++)
            answer(i);
    };
    std::vector<std::thread> workers;
    for (std::size_t t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
}
