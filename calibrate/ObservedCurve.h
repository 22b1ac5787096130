#pragma once

#include <string>
#include <vector>

// What a calibration is fitted to: columns of a population CSV (as dreadmoor-sim --csv
// writes it) at the times of its rows.
struct ObservedCurve {
    std::vector<double> times;         // simulated seconds, rising
    std::vector<std::string> columns;  // the fitted columns, as --fit names them
    // The summary statistics: column by column, each over every time
    // (statistic c * times.size() + i is column c at time i).
    std::vector<double> statistics;
};

// The most rows an observed curve may have, and so the most times compared.
constexpr long long mostObservedRows = 100000;

// Reads the curve of the columns named in fit (each a column of the population CSV other
// than time_s, once) from a population CSV: its header must be the tool's, every row whole,
// every field a plain number, the times rising. The reason it cannot, in one line naming the
// file and the line, or an empty string.
std::string readObservedCurve(const std::string& path, const std::vector<std::string>& fit,
                              ObservedCurve& curve);

// The columns that --fit may name, comma-separated.
std::string fittableColumns();
