#pragma once

#include <string>

#include "experiment/ExperimentResume.h"
#include "platform/Problem.h"
#include "plan/RunPlan.h"
#include "run/Simulation.h"

class EpidemicTally;

// A run's line list, its contacts and R over time in an experiment's folder (linelist.csv,
// linelist-contacts.csv, rt.csv): what --linelist and --rt write for a run alone, each row led
// by the run's key. They are made from the run's events alone, so that the rows a resumed
// experiment or a merge copies can be made again from events.csv, and checked against it.
struct EpidemicRows {
    std::string lineList;
    std::string contacts;
    std::string rt;
};

// The rows of one of the tables made from events (madeFromEvents(table)).
const std::string& rowsOf(const EpidemicRows& rows, Table table);

// The rows of a run from its tally (its events from its start) and its end, in seconds.
EpidemicRows epidemicRowsOf(const std::string& key, const EpidemicTally& tally, double endSeconds);

// The same from the run's rows of events.csv and its end (time_s of its row of runs.csv), as
// the folder has them. A run that went on from a saved state (fromStart false) has none. The
// problem, in one line naming the run, or none.
Problem epidemicRowsFromTables(const RunPlan& plan, const RunConfig& base, long long run,
                               bool fromStart, const std::string& eventRows,
                               const std::string& time, EpidemicRows& rows);
