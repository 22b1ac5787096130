#pragma once

#include <string>
#include <vector>

#include "output/Table.h"

struct LineListCase;
struct IntervalPair;
struct ReproductionOverTime;

// A run's cases and transmissions as tables an epidemiologist loads directly: the line list
// (a row per case, `case` its id), the contacts in the from/to layout of epicontacts and
// outbreaks (`from` the infector's case id, `to` the case's, so that
// make_epicontacts(linelist, contacts) joins them), the transmission pairs with their
// intervals, and R over time. Each table is its header and its rows, every row with its
// newline; a value a row does not have is an empty field.
TableSchema lineListSchema();
std::string lineListRow(const LineListCase& c);
std::string lineListTable(const std::vector<LineListCase>& cases);

// A row per case that has an infector, in the order of the line list.
TableSchema contactsSchema();
std::string contactsTable(const std::vector<LineListCase>& cases);

TableSchema intervalPairsSchema();
std::string intervalPairsTable(const std::vector<IntervalPair>& pairs);

TableSchema reproductionSchema();
std::string reproductionTable(const ReproductionOverTime& r);
