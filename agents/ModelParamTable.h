#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "agents/ModelParams.h"

// What a user may know of one field of ModelParams, and the way to reach it by name.
struct ModelParamInfo {
    const char* name;     // dotted, as users write it: "risen.health", "mood_period"
    const char* unit;     // "pixels", "s", "pixels/s", "hit points", "hit points/s", "points"
    const char* meaning;  // one line
    float min;
    float max;
    bool minIncluded;
    bool maxIncluded;
    float& (*field)(ModelParams&);

    // Takes a copy: the one accessor serves both reading and writing.
    float get(ModelParams params) const { return field(params); }
    void set(ModelParams& params, float value) const { field(params) = value; }
    // A number within the range.
    bool admits(float value) const;
    // As a user would write it: "[0, 100]", "(0, 1e+06]".
    std::string rangeText() const;
};

// Every field of ModelParams, once, in the order of the struct.
const std::vector<ModelParamInfo>& modelParamTable();

// The entry of that dotted name; null if there is none.
const ModelParamInfo* findModelParam(std::string_view name);

// The shortest decimal text that reads back as the same float: "600", "0.1", "1e+06".
std::string paramValueText(float value);
