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

namespace {

// What the summary takes from a row of runs.csv. Read back from the row, so that a run
// copied over by a resumed experiment counts exactly as one run in it.
RunOutcome outcomeOfRow(long long run, const std::string& row) {
    std::vector<std::string> fields;
    std::stringstream in(row);
    for (std::string field; std::getline(in, field, ',');)
        fields.push_back(field);
    // run, seed, five parameters, winner, decided_at_s, end_reason, time_s, agents, the
    // humans of each gender, the zombies, ...
    RunOutcome outcome;
    outcome.run = run;
    for (Winner winner : {Winner::humans, Winner::zombies, Winner::nobody}) {
        if (fields.size() > 7 && fields[7] == winnerName(winner))
            outcome.winner = winner;
    }
    if (fields.size() > 14) {
        outcome.decidedAt = std::strtod(fields[8].c_str(), nullptr);
        for (int living : {12, 13, 14})
            outcome.finalLiving += std::strtoll(fields[living].c_str(), nullptr, 10);
    }
    return outcome;
}

}  // namespace

ExperimentTables::ExperimentTables(const std::string& dir, const RunPlan& plan,
                                   const RunConfig& base, PlotScale scale,
                                   const std::atomic<bool>* stop, const ResumePoint& resume)
    : dir_(dir), plan_(plan), base_(base), scale_(scale), stop_(stop) {
    // Set aside, since the new tables are written under the names a kill leaves them.
    const std::string sources[2] = {resume.runsTable, resume.seriesTable};
    for (int i = 0; i < 2; ++i) {
        if (sources[i].empty())
            continue;
        setAside_[i] = dir + "/.resumed-" + std::to_string(i) + ".csv";
        if (std::rename(sources[i].c_str(), setAside_[i].c_str()) != 0)
            setAside_[i].clear();
    }
    if (!setAside_[0].empty() && !setAside_[1].empty()) {
        doneRuns_.open(setAside_[0], std::ios::binary);
        doneSeries_.open(setAside_[1], std::ios::binary);
        std::string header;
        std::getline(doneRuns_, header);
        std::getline(doneSeries_, header);
    }
}

ExperimentTables::~ExperimentTables() {
    for (const std::string& path : setAside_) {
        if (!path.empty())
            ::unlink(path.c_str());
    }
}

bool ExperimentTables::start(const std::string& record) {
    CsvWriter recorded(dir_ + "/experiment.txt", stop_);
    if (!recorded.writeLine(record) || !recorded.finish()) {
        error_ = recorded.error();
        return false;
    }
    runs_ = std::make_unique<CsvWriter>(dir_ + "/runs.csv", stop_);
    series_ = std::make_unique<CsvWriter>(dir_ + "/series.csv", stop_);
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
    const std::string row = experimentKey(plan_, run, base_) + runsColumns(result, wallSeconds);
    if (!runs_->writeLine(row)) {
        error_ = runs_->error();
        return false;
    }
    ::unlink(path.c_str());
    outcomes_.push_back(outcomeOfRow(run, row));
    return true;
}

bool ExperimentTables::addDone(long long run) {
    // Both tables are in run order; rows of runs not kept (interrupted) are passed over.
    std::string line, row;
    while (row.empty() && std::getline(doneRuns_, line) && !doneRuns_.eof()) {
        if (std::strtoll(line.c_str(), nullptr, 10) == run)
            row = line + "\n";
    }
    std::string rows;
    for (;;) {
        if (pendingSeries_.empty() &&
            (!std::getline(doneSeries_, pendingSeries_) || doneSeries_.eof()))
            break;
        const long long of = std::strtoll(pendingSeries_.c_str(), nullptr, 10);
        if (of > run)
            break;
        if (of == run)
            rows += pendingSeries_ + "\n";
        pendingSeries_.clear();
    }
    if (row.empty()) {
        error_ = "cannot find run " + std::to_string(run) + " in the tables to go on from";
        return false;
    }
    if (!series_->writeLine(rows)) {
        error_ = series_->error();
        return false;
    }
    if (!runs_->writeLine(row)) {
        error_ = runs_->error();
        return false;
    }
    outcomes_.push_back(outcomeOfRow(run, row));
    return true;
}

bool ExperimentTables::finish() {
    for (CsvWriter* table : {runs_.get(), series_.get()}) {
        if (table != nullptr && !table->finish() && error_.empty())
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
