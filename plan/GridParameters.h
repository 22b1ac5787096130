#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Problem.h"
#include "run/RunConfig.h"

// A parameter that an experiment may vary: everything about it is declared once, here, and the
// command line, the run plan, the record, the tables, the summary and the merge all go by this
// declaration. Adding a parameter is adding an entry to standardGridParameters().
struct GridParameter {
    std::string name;      // as the command line and the record name it, and the tables' column
    std::string fallback;  // its value when not given, as a person writes it
    std::string help;      // one line for --help and `dreadmoor-sim params`
    // Checks one value as the option (--NAME, or --set NAME) would have it refused; on success
    // rewrites text in a form that strtod reads back exactly.
    std::function<Problem(const std::string& option, std::string& text)> check;
    std::function<void(RunConfig& config, double value)> apply;
    // The value a run takes, as its tables' column shows it.
    std::function<std::string(const RunConfig& config)> column;
    // A column in every table, varied or not; other parameters have one only when given.
    bool alwaysInTables = false;
    std::string axisLabel;  // how a picture's axis names it
    std::string valueName;  // how --help names a value: S for seconds, N for a count, X else
    // Given as --set NAME=VALUES (a model parameter) rather than as an option of its own.
    bool setWithSet = false;
};

// How the command line names the parameter: "--dt", "--set reach".
std::string optionOf(const GridParameter& parameter);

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

// dt, humans, zombies, width and height, then every model parameter (ModelParamTable.h).
const GridParameters& standardGridParameters();

// A number in the fewest digits that read back exactly, in plain decimals from 1e-4 to 1e15:
// 0.05, 10, 0.016666666666666666; 1e-07 and 1e+20 outside.
std::string exactNumber(double value);
