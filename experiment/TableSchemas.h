#pragma once

#include <string>

#include "output/Table.h"
#include "plan/RunPlan.h"
#include "run/Simulation.h"

// The columns of an experiment folder's tables, each declared here once. Every row of runs,
// series and timings is led by its run's number.

// run, the design's point (for a design's plan), seed and a column per parameter of the plan
// (RunPlan::columns()).
TableSchema keySchema(const RunPlan& plan);
// The key, then how the run ended, its final counts and its epidemic measures.
TableSchema runsSchema(const RunPlan& plan);
// The key, then a run's population rows.
TableSchema seriesSchema(const RunPlan& plan);
TableSchema timingsSchema();
// The key, then a run's events (the event log's columns).
TableSchema eventsTableSchema(const RunPlan& plan);
// The key, then a run's line list, its contacts, and R over time (--linelist's and --rt's
// columns).
TableSchema lineListTableSchema(const RunPlan& plan);
TableSchema contactsTableSchema(const RunPlan& plan);
TableSchema rtTableSchema(const RunPlan& plan);

// The key's values for one run, each followed by a comma.
std::string experimentKey(const RunPlan& plan, long long run, const RunConfig& base);
// The row of runs.csv for a run after its key, with the run's epidemic fields
// (epidemicFields()).
std::string runsColumns(const RunResult& result, const std::string& epidemic);

// design.csv, its header included: point, block, sample and the value of each varied
// parameter as its runs take it; with the seed a factor, the seed of the point's first run
// (its run r takes that plus r).
std::string designTable(const RunPlan& plan, const RunConfig& base);

// The end_reason of a run stopped before its end by a stop request.
constexpr const char* interruptedReason = "interrupted";
