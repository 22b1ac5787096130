#pragma once

#include <atomic>
#include <fstream>
#include <memory>
#include <string>

#include "tools/sim/Csv.h"
#include "tools/sim/ExperimentResume.h"
#include "tools/sim/ExperimentSummary.h"
#include "tools/sim/RunPlan.h"
#include "tools/sim/Simulation.h"

// An experiment's folder (--out DIR): runs.csv, one row per run; series.csv, the rows of
// every run in long format, each led by the run's number, seed and parameters; and, once
// the runs are done, summary.csv, one row per setting (ExperimentSummary.h), and the
// pictures outcomes and populations (EnsemblePlots.h). A run's
// rows are written by its worker into a file of their own in the folder and moved into
// series.csv, in run order, once the run is reported, so that both tables only ever hold
// whole rows of whole runs. Both are written under NAME.partial and renamed when done.
class ExperimentTables {
public:
    // Going on from an interrupted experiment, its tables are set aside and the rows of the
    // runs it has are copied over from them, in run order, by addDone().
    ExperimentTables(const std::string& dir, const RunPlan& plan, const RunConfig& base,
                     PlotScale scale, const std::atomic<bool>* stop,
                     const ResumePoint& resume = ResumePoint());
    ~ExperimentTables();
    ExperimentTables(const ExperimentTables&) = delete;
    ExperimentTables& operator=(const ExperimentTables&) = delete;

    // Records the experiment and writes both headers; false, with error() set, when it cannot.
    bool start(const std::string& record);
    // Adds a run that the interrupted experiment had finished, as it had it.
    bool addDone(long long run);
    // Adds a reported run: its row, and the rows its worker left in its series file.
    bool add(long long run, const RunResult& result, double wallSeconds);
    // Closes the tables, then writes summary.csv and draws the pictures (EnsemblePlots.h);
    // without gnuplot on the PATH the pictures are left out, with a note.
    bool finish();
    const std::string& note() const { return note_; }

    const std::string& error() const { return error_; }

private:
    std::string dir_;
    const RunPlan& plan_;
    RunConfig base_;
    PlotScale scale_;
    std::unique_ptr<CsvWriter> runs_;
    std::unique_ptr<CsvWriter> series_;
    const std::atomic<bool>* stop_;
    std::vector<RunOutcome> outcomes_;
    std::string error_;
    std::string note_;
    std::string setAside_[2];  // the interrupted experiment's runs and series tables
    std::ifstream doneRuns_, doneSeries_;
    std::string pendingSeries_;  // a row read ahead, of a later run
};

// The columns that lead each row of both tables, and their values for one run.
std::string experimentKeyHeader();
std::string experimentKey(const RunPlan& plan, long long run, const RunConfig& base);

// Where a run's worker writes its rows of series.csv, each led by experimentKey.
std::string seriesRowsPath(const std::string& dir, long long run);

// The row of runs.csv for a run (without its leading key), and the header of those columns.
std::string runsColumnsHeader();
std::string runsColumns(const RunResult& result, double wallSeconds);

// A number in the fewest digits that read back exactly: 0.05, 0.016666666666666666.
std::string exactNumber(double value);
