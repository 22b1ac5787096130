#pragma once

#include <string>

#include "output/Table.h"

struct EpidemicMeasures;

// A run's epidemic measures as a table's columns, the same in a single run's --epi file and
// in an experiment's runs.csv. R by generation is one field of values joined by ';', the
// first generation first, with the zombies and those still open in each alike. A measure
// that could not be taken (no pair, no fit) is an empty field, and where a note column
// follows it (`..._note`) the note says why, in words without commas.
TableSchema epidemicSchema();
// The fields in the schema's order, comma-separated, without a newline.
std::string epidemicFields(const EpidemicMeasures& measures);
// The fields of a run whose measures are not known (it did not start from its beginning).
std::string noEpidemicFields();
// Whether the column holds words (a note) rather than numbers.
bool isEpidemicNote(const std::string& column);

// A column of the tables of earlier versions whose measure has been renamed (or redefined
// under a new name), so that a stored table is never read with another meaning.
struct RenamedColumn {
    const char* was;
    const char* now;
};
// Of the columns of a header line, the first that this version has renamed; null when none.
const RenamedColumn* renamedColumnIn(const std::string& headerLine);
