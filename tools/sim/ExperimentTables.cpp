#include "tools/sim/ExperimentTables.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/sim/EnsemblePlots.h"
#include "tools/sim/Plot.h"

std::string exactNumber(double value) {
    char text[32];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    return text;
}

std::string experimentKeyHeader() {
    return "run,seed,dt,humans,zombies,width,height,";
}

std::string experimentKey(const RunPlan& plan, long long run, const RunConfig& base) {
    const RunConfig config = plan.configOf(run, base);
    return std::to_string(run) + "," + std::to_string(config.seed) + "," + exactNumber(config.dt) +
           "," + std::to_string(config.population.humans) + "," +
           std::to_string(config.population.zombies) + "," + std::to_string(config.width) + "," +
           std::to_string(config.height) + ",";
}

std::string seriesRowsPath(const std::string& dir, long long run) {
    return dir + "/.series-of-run-" + std::to_string(run) + ".csv";
}

std::string runsColumnsHeader() {
    return "winner,decided_at_s,end_reason,time_s,agents,living_humans_gender0,"
           "living_humans_gender1,living_zombies,dead_awaiting_rising,births,risings,"
           "human_deaths,zombie_deaths,largest_list,wall_s\n";
}

std::string runsColumns(const RunResult& result, double wallSeconds) {
    const Outcome& outcome = result.outcome;
    const char* reason = result.stoppedAtAgentLimit ? "agent-limit"
                         : result.interrupted       ? "interrupted"
                                                    : "seconds";
    char decided[32] = "";
    if (outcome.winner != Winner::undecided)
        std::snprintf(decided, sizeof decided, "%.6f", outcome.time);
    // The list never shrinks: the dead stay in it. Its largest size is its last.
    const std::string counts = csvRow(result.last);
    char wall[32];
    std::snprintf(wall, sizeof wall, "%.3f", wallSeconds);
    return std::string(winnerName(outcome.winner)) + "," + decided + "," + reason + "," +
           counts.substr(0, counts.size() - 1) + "," + std::to_string(result.last.counts.agents) +
           "," + wall + "\n";
}

ExperimentTables::ExperimentTables(const std::string& dir, const RunPlan& plan,
                                   const RunConfig& base, PlotScale scale,
                                   const std::atomic<bool>* stop)
    : dir_(dir),
      plan_(plan),
      base_(base),
      scale_(scale),
      runs_(std::make_unique<CsvWriter>(dir + "/runs.csv", stop)),
      series_(std::make_unique<CsvWriter>(dir + "/series.csv", stop)),
      stop_(stop) {}

bool ExperimentTables::start() {
    const std::string key = experimentKeyHeader();
    if (!runs_->writeLine(key + runsColumnsHeader())) {
        error_ = runs_->error();
        return false;
    }
    if (!series_->writeLine(key + csvHeader())) {
        error_ = series_->error();
        return false;
    }
    return true;
}

bool ExperimentTables::add(long long run, const RunResult& result, double wallSeconds) {
    const std::string path = seriesRowsPath(dir_, run);
    std::ifstream file(path, std::ios::binary);
    std::stringstream rows;
    rows << file.rdbuf();
    if (!file) {
        error_ = "cannot read the rows of run " + std::to_string(run) + " in " + path;
        return false;
    }
    if (!series_->writeLine(rows.str())) {
        error_ = series_->error();
        return false;
    }
    if (!runs_->writeLine(experimentKey(plan_, run, base_) + runsColumns(result, wallSeconds))) {
        error_ = runs_->error();
        return false;
    }
    ::unlink(path.c_str());
    const PopulationCounts& last = result.last.counts;
    outcomes_.push_back({run, result.outcome.winner, result.outcome.time,
                         last.livingHumansTotal() + last.livingZombies});
    return true;
}

bool ExperimentTables::finish() {
    for (CsvWriter* table : {runs_.get(), series_.get()}) {
        if (!table->finish() && error_.empty())
            error_ = table->error();
    }
    if (!error_.empty())
        return false;
    CsvWriter summary(dir_ + "/summary.csv", stop_);
    if (!summary.writeLine(summaryTable(plan_, base_, outcomes_)) || !summary.finish()) {
        error_ = summary.error();
        return false;
    }
    if (!gnuplotOnPath()) {
        note_ = "the pictures of " + dir_ + " need gnuplot (Debian package gnuplot-nox), " +
                "which is not on the PATH";
        return true;
    }
    // Drawn also after a stop, from the runs that finished, as a stopped run plots its rows.
    error_ = drawOutcomes(dir_, plan_, outcomes_, nullptr);
    if (error_.empty())
        error_ = drawPopulations(dir_, plan_, scale_, nullptr);
    return error_.empty();
}
