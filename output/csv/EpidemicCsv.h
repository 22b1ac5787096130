#pragma once

#include <string>

#include "output/Table.h"

struct EpidemicMeasures;

// A run's epidemic measures as a table's columns, the same in a single run's --epi file and
// in an experiment's runs.csv. R by generation is one field of values joined by ';', the
// first generation first, with the zombies and those still active in each alike. A measure
// that could not be taken (no pair, no fit) is an empty field.
TableSchema epidemicSchema();
// The fields in the schema's order, comma-separated, without a newline.
std::string epidemicFields(const EpidemicMeasures& measures);
// The fields of a run whose measures are not known (it did not start from its beginning).
std::string noEpidemicFields();
