#pragma once

#include <string>

#include "output/Table.h"

struct Sample;

// The CSV layout of a run: one header line naming the columns, then one line per sample.
// Numbers are printed with fixed formats so that equal runs give byte-identical files.
TableSchema populationSchema();
std::string csvHeader();
std::string csvRow(const Sample& sample);
