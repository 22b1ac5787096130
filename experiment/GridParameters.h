#pragma once

#include <string>
#include <vector>

#include "run/RunConfig.h"

// A parameter that an experiment may vary: everything about it is declared once, here, and the
// command line, the run plan, the record, the tables, the summary and the merge all go by this
// declaration. Adding a parameter is adding an entry to standardGridParameters().
struct GridParameter {
    const char* name;      // the option without dashes, and the tables' column
    const char* fallback;  // its value when not given, as a person writes it
    const char* help;      // one line for --help
    // Checks one value as the option's name (--NAME) would have it refused; on success
    // rewrites text in a form that strtod reads back exactly.
    std::string (*check)(const std::string& option, std::string& text);
    void (*apply)(RunConfig& config, double value);
    // The value a run takes, as its tables' column shows it.
    std::string (*column)(const RunConfig& config);
    // A column in every table, varied or not; other parameters have one only when given.
    bool alwaysInTables;
    const char* axisLabel;  // how a picture's axis names it
    const char* valueName;  // how --help names a value: S for seconds, N for a count
};

// The parameters that an experiment may vary, in the order of the tables' columns.
class GridParameters {
public:
    explicit GridParameters(std::vector<GridParameter> entries) : entries_(std::move(entries)) {}

    const std::vector<GridParameter>& all() const { return entries_; }
    // The entry of that name; null when there is none.
    const GridParameter* find(const std::string& name) const;

private:
    std::vector<GridParameter> entries_;
};

// dt, humans, zombies, width and height.
const GridParameters& standardGridParameters();

// A number in the fewest digits that read back exactly: 0.05, 0.016666666666666666.
std::string exactNumber(double value);
