#pragma once

#include <string>
#include <vector>

#include "output/Table.h"
#include "plan/ExperimentConfig.h"
#include "plan/RunPlan.h"
#include "platform/Problem.h"

// What an experiment's folder keeps so that an interrupted experiment can go on, and shards
// can be merged: the record of its values (ExperimentRecord.h), and the tables of the runs
// finished so far, whole or as their NAME.partial after a kill.

// The tables of an experiment's folder; each row is led by its run's number.
enum class Table { runs, series, timings, events, lineList, contacts, rt };
constexpr Table allTables[] = {Table::runs,     Table::series,   Table::timings, Table::events,
                               Table::lineList, Table::contacts, Table::rt};
constexpr int tableCount = 7;
// The tables before these are copied as they are; these are made from each run's events
// (EpidemicRows.h), and made again from events.csv when copied, which gives the same rows,
// and gives them to a folder written before these tables were.
constexpr int copiedTableCount = static_cast<int>(Table::lineList);
constexpr bool madeFromEvents(Table table) {
    return static_cast<int>(table) >= copiedTableCount;
}
const char* tableName(Table table);
TableSchema schemaOf(Table table, const RunPlan& plan);

// The runs that a folder's experiment has finished, and the tables that hold their rows.
struct ResumePoint {
    std::vector<bool> done;  // by run number
    // NAME or NAME.partial, by Table; empty where the folder has neither
    std::string tables[tableCount];
    // The runs' events are from their start (not from a saved state): the tables made from
    // them have their rows.
    bool fromStart = true;
    // What is wrong with the tables, "PATH line N: ...", or empty. Tables that others may
    // have changed are copied only when they are as this program writes them.
    std::string problem;
};

// The runs finished in the folder: those whose row in its runs table is whole and did not end
// interrupted. Every table there is read whole and held to what the program writes (the
// header, the columns, the run numbers in order and each once, the run's key as the plan has
// it, a finished run's series rows and timing present); the first thing that is not is the
// point's problem.
// Where the tables of the experiment it goes on from are set aside while a resumed one
// copies their runs into new tables under the names: NAME or NAME.partial may be its input.
std::string setAsidePathIn(const std::string& dir, Table table);

// Each finished run's rows are also held to each other: every field of its runs.csv row as
// the program writes it, its events (known kinds, in step order, each row what the program
// writes for its event) as many of each as its counts say, and its epidemic measures those
// that its events give, for runs whose events are from their start; its rows of the tables
// made from its events, where the folder has them, those that its events give, row by row.
ResumePoint finishedRunsIn(const std::string& dir, const RunPlan& plan,
                           const ExperimentConfig& experiment);

// Checks the folder against the experiment: a folder that records another experiment is
// refused; with resume, so is one that holds no experiment. Fills point with the runs done.
// A folder with every run done goes on too: its tables are copied anew and its summary and
// pictures drawn again, which finishes what a kill left undone and is harmless otherwise.
// Returns one line on what is wrong, or none.
Problem findResumePoint(const std::string& dir, const ExperimentConfig& experiment, bool resume,
                        ResumePoint& point);
