#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "experiment/EpidemicRows.h"
#include "experiment/ExperimentResume.h"
#include "experiment/RunOutcome.h"
#include "experiment/RunRows.h"
#include "plan/RunPlan.h"
#include "platform/LineFile.h"
#include "platform/Problem.h"
#include "run/Simulation.h"

// The rows of finished runs in an experiment's tables, to be copied into new ones: the
// tables of the experiment that a resumed one goes on from, or those of a shard being merged.
struct FinishedTables {
    FinishedTables(const ResumePoint& point, const RunPlan& plan);
    RunRowsReader readers[copiedTableCount];  // by Table
    bool fromStart;                           // the runs' events are from their start
};

// The tables of an experiment's folder (--out DIR): runs.csv, one row per run; series.csv,
// the rows of every run in long format, each led by the run's number, seed and parameters;
// events.csv, every run's event log in the same way, and linelist.csv, linelist-contacts.csv
// and rt.csv, what is made of each run's events (EpidemicRows.h); timings.csv, the machine and
// wall-clock seconds of each run, kept apart so that the results of the same experiment are the
// same files on any machine; and for a design, design.csv from the start. A run's rows are written
// by its worker into a file of their own in the folder and moved into series.csv, in run
// order, once the run is reported, so that the tables only ever hold whole rows of whole
// runs. All are written under NAME.partial and renamed when done. What is made of the runs
// once they are in (the summary, the indices, the pictures) is the report's
// (ExperimentReport.h), from outcomes().
class ExperimentTables {
public:
    // Going on from an interrupted experiment, its tables are set aside and the rows of the
    // runs it has are copied over from them, in run order, by addDone().
    ExperimentTables(const std::string& dir, const RunPlan& plan, const RunConfig& base,
                     const std::atomic<bool>* stop, const ResumePoint& resume = ResumePoint());
    ~ExperimentTables();
    ExperimentTables(const ExperimentTables&) = delete;
    ExperimentTables& operator=(const ExperimentTables&) = delete;

    // Records the experiment and writes the headers. Each of these says why it failed, or
    // none; after a failure the tables hold what was written before it.
    Problem start(const std::string& record);
    // Adds a run that the interrupted experiment had finished, as it had it.
    Problem addDone(long long run);
    // Adds a run finished elsewhere, as the source's tables have it.
    Problem addFrom(FinishedTables& source, long long run);
    // Adds a reported run: its rows, and the rows its worker left in its series file.
    Problem add(long long run, const RunResult& result, double wallSeconds);
    // Tables that replace good ones (a merge into a folder that holds one): on a failure the
    // new tables are dropped, and the old stay as they were. Going on from an interrupted
    // experiment always works so, its set-aside tables put back under their names.
    void keepOldTablesOnFailure() { holdUntilWhole_ = true; }
    // Closes the tables: the first failure of their writing (this one's or an earlier one's),
    // or none.
    Problem finish();
    // The runs in the tables, in run order, as their rows have them.
    const std::vector<RunOutcome>& outcomes() const { return outcomes_; }

private:
    bool write(Table table, const std::string& rows);
    bool writeMadeFromEvents(const EpidemicRows& rows);
    // A file of the folder written whole, under NAME.partial until done.
    bool writeWhole(const std::string& name, const std::string& text);
    // Drops the new tables and puts the set-aside ones back.
    void discard();
    void removeLeftRunRows();

    std::string dir_;
    const RunPlan& plan_;
    RunConfig base_;
    std::unique_ptr<LineFile> tables_[tableCount];  // by Table
    const std::atomic<bool>* stop_;
    std::string host_;
    std::vector<RunOutcome> outcomes_;
    std::string error_;
    ResumePoint setAside_;              // the interrupted experiment's tables
    std::string original_[tableCount];  // and where they were
    bool holdUntilWhole_ = false;
    bool committed_ = false;
    std::unique_ptr<FinishedTables> resumed_;
};

// Where a run's worker writes its rows of series.csv, each led by experimentKey.
std::string seriesRowsPath(const std::string& dir, long long run);
// Where a run's worker writes its rows of events.csv, each led by experimentKey.
std::string eventRowsPath(const std::string& dir, long long run);
// Where a run's worker writes its epidemic measures, the fields of its row of runs.csv.
std::string epidemicFieldsPath(const std::string& dir, long long run);
// Where a run's worker writes its rows of a table made from its events, each led by
// experimentKey.
std::string madeFromEventsRowsPath(const std::string& dir, Table table, long long run);
