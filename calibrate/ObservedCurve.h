#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Problem.h"

// What a calibration is fitted to: columns of a population CSV (as dreadmoor-sim --csv
// writes it), or of a plain table of time_s and such columns, at the times of its rows.
struct ObservedCurve {
    std::vector<double> times;         // simulated seconds, rising
    std::vector<std::string> columns;  // the fitted columns, as --fit names them
    // The summary statistics: column by column, each over every time
    // (statistic c * times.size() + i is column c at time i).
    std::vector<double> statistics;
};

// The most rows an observed curve may have, and so the most times compared; and its most
// bytes.
constexpr long long mostObservedRows = 100000;
constexpr std::size_t mostObservedBytes = 64u << 20;

// The columns that may be fitted: those of the population CSV but time_s, and
// living_humans, both genders' together.
std::vector<std::string> fittable();

// Reads the curve of the columns named in fit (each fittable, once) from a population CSV or
// a table whose header is time_s and fittable columns, each once (real data rarely splits
// the living by gender: living_humans): every row whole, every field a plain number, the
// times rising. The reason it cannot, in one line naming the file and the line, or none.
Problem readObservedCurve(const std::string& path, const std::vector<std::string>& fit,
                          ObservedCurve& curve);

// The fittable columns, comma-separated.
std::string fittableColumns();
