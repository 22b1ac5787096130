#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plan/GridParameters.h"
#include "platform/Problem.h"

// One value of an option: as a person would write it (the list's own spelling, or a range's
// value in plain decimal) and the number a run takes, the same as the single-run command
// reads from that text.
struct GridValue {
    std::string text;
    double value = 0.0;
};

// One parameter an experiment varies, over one value or several.
struct GridAxis {
    const GridParameter* parameter = nullptr;
    std::vector<GridValue> values;
};

// Checks one value and rewrites it in a form that strtod reads back exactly; returns the
// refusal, or none.
using ValueCheck = std::function<Problem(std::string&)>;

// Reads an option's values: a single value; a comma list; or a range start:stop:step of
// plain decimals (stop included, no exponent or fraction), whose values are counted in whole
// steps in decimal, so that 0.1:0.3:0.1 gives exactly 0.1, 0.2 and 0.3. Each value passes
// checkOne; a single value is refused exactly as checkOne refuses it. Empty items, backwards
// ranges, zero steps, a value named twice, and more than maxValues values are refused with
// one line naming the option. Returns that line, or none with values filled in.
Problem parseGridValues(const std::string& option, const std::string& text,
                        const ValueCheck& checkOne, long long maxValues,
                        std::vector<GridValue>& values);

// One parameter's axis: its values as parseGridValues reads them, each held to the
// parameter's check under the name of its option (--dt, --set reach), or of where it was
// given when from says ("--params FILE line N: reach").
Problem readGridAxis(const GridParameter& parameter, const std::string& text, long long maxValues,
                     GridAxis& axis, const std::string& from = "");
