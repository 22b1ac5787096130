#pragma once

#include <string>
#include <vector>

#include "output/Table.h"
#include "platform/Problem.h"
#include "run/RunEvents.h"

// The fields of the experiment's tables as this program writes them, column by column, for
// the tables that --resume and merge copy: a field changed by hand that no longer reads as its
// column is written is named rather than carried into every table.

// What is wrong with the field of that column of runs.csv or series.csv (the population
// counts, largest_list and the epidemic measures), or none. Columns it does not
// know (the key, winner, end_reason) are left to the caller.
Problem fieldProblem(const std::string& column, const std::string& field);

// Whether the epidemic measures of a runs.csv row, from column `from` on, are all empty, as
// for a run that went on from a saved state.
bool noMeasures(const std::vector<std::string>& fields, std::size_t from);

// Reads back the event that the fields of an events.csv row from column `from` on record,
// the time being its step times dt, as the run has it. The row must be what the program
// writes for that event, byte for byte. The problem, or none.
Problem readEventFields(const std::vector<std::string>& fields, std::size_t from, double dt,
                        RunEvent& event);
