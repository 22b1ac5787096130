#include "plan/GridParameters.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "agents/ModelParamTable.h"
#include "cli/Numbers.h"
#include "cli/ParamSettings.h"

namespace {

Problem checkStep(const std::string& option, std::string& text) {
    return checkSecondsText(option, false, dtBeyondSinglePrecision, text);
}

template <long long min>
Problem checkCount(const std::string& option, std::string& text) {
    const std::string range = min == 0 ? "from 0" : "of pixels from 1";
    return checkWholeNumberText(option, min, std::numeric_limits<int>::max(), range, text);
}

std::string whole(int value) {
    return std::to_string(value);
}

int asCount(double value) {
    return static_cast<int>(value);
}

// The rules' numbers: set with --set NAME=VALUE, in the units and ranges of their table.
GridParameter modelParameter(const ModelParamInfo& info) {
    GridParameter entry;
    entry.name = info.name;
    entry.fallback = paramValueText(info.get(ModelParams()));
    entry.help = std::string(info.meaning) + " (" + info.unit + ", " + info.rangeText() + ")";
    entry.check = [&info](const std::string& option, std::string& text) {
        double value = 0.0;
        const Problem problem = readParamValue(option, info, text, value);
        if (!problem)
            text = exactNumber(value);
        return problem;
    };
    entry.apply = [&info](RunConfig& config, double value) {
        info.set(config.params, static_cast<float>(value));
    };
    entry.column = [&info](const RunConfig& config) {
        return paramValueText(info.get(config.params));
    };
    entry.axisLabel = std::string(info.name) + " (" + info.unit + ")";
    entry.valueName = "X";
    entry.setWithSet = true;
    return entry;
}

std::vector<GridParameter> standardEntries() {
    std::vector<GridParameter> entries = {
        {"dt", "1/60", "Fixed time step in seconds, more than 0; a list or range for a grid",
         checkStep, [](RunConfig& c, double v) { c.dt = v; },
         [](const RunConfig& c) { return exactNumber(c.dt); }, true, "time step dt (s)", "S"},
        {"humans", "35", "Humans at the start", checkCount<0>,
         [](RunConfig& c, double v) { c.population.humans = asCount(v); },
         [](const RunConfig& c) { return whole(c.population.humans); }, true, "humans", "N"},
        {"zombies", "20", "Zombies at the start", checkCount<0>,
         [](RunConfig& c, double v) { c.population.zombies = asCount(v); },
         [](const RunConfig& c) { return whole(c.population.zombies); }, true, "zombies", "N"},
        {"width", "1024", "Width of the field in pixels", checkCount<1>,
         [](RunConfig& c, double v) { c.width = asCount(v); },
         [](const RunConfig& c) { return whole(c.width); }, true, "width", "N"},
        {"height", "768", "Height of the field in pixels", checkCount<1>,
         [](RunConfig& c, double v) { c.height = asCount(v); },
         [](const RunConfig& c) { return whole(c.height); }, true, "height", "N"},
    };
    for (const ModelParamInfo& info : modelParamTable())
        entries.push_back(modelParameter(info));
    return entries;
}

}  // namespace

const GridParameter* GridParameters::find(const std::string& name) const {
    for (const GridParameter& entry : entries_) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

const GridParameters& standardGridParameters() {
    static const GridParameters standard(standardEntries());
    return standard;
}

std::string optionOf(const GridParameter& parameter) {
    return (parameter.setWithSet ? "--set " : "--") + parameter.name;
}

std::string exactNumber(double value) {
    char text[48];
    // Plain decimals where they are about as short: 10, not 1e+01, as a user types it.
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-4 && magnitude < 1e15) {
        for (int decimals = 0; decimals <= 21; ++decimals) {
            std::snprintf(text, sizeof text, "%.*f", decimals, value);
            if (std::strtod(text, nullptr) == value)
                return text;
        }
    }
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    return text;
}
