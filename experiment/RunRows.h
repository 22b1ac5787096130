#pragma once

#include <string>

#include "output/Table.h"

// Reads the tables of an experiment's folder back run by run, in run order: the tables that
// an interrupted experiment goes on from, or those of the shards being merged. Every row of
// these tables names its run in its run column, and the runs come in increasing order.
class RunRowsReader {
public:
    // Opens the table and checks its header; an empty path, or a table of other columns,
    // gives no rows.
    RunRowsReader(const std::string& path, const TableSchema& schema);

    // The whole rows of the run, each with its newline; the rows of earlier runs not asked for
    // (interrupted runs that are run again) are passed over. A last row cut short by a kill
    // has no newline and is never returned.
    std::string rowsOf(long long run);

private:
    long long runOf(const std::string& row) const;

    TableReader in_;
    std::string pending_;  // a row read ahead, of a later run
};
