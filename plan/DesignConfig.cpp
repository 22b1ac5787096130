#include "plan/DesignConfig.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "cli/Numbers.h"
#include "plan/ExperimentLimits.h"
#include "platform/MessageText.h"

const char* designName(DesignKind kind) {
    switch (kind) {
        case DesignKind::morris:
            return "morris";
        case DesignKind::sobol:
            return "sobol";
        case DesignKind::lhs:
            return "lhs";
        case DesignKind::none:
            break;
    }
    return "none";
}

Problem readDesignKind(const std::string& text, DesignKind& kind) {
    for (DesignKind one : {DesignKind::morris, DesignKind::sobol, DesignKind::lhs}) {
        if (text == designName(one)) {
            kind = one;
            return "";
        }
    }
    return "--design must be morris, sobol or lhs; not " + quotedValue(text);
}

Problem readVary(const std::string& text, const GridParameters& parameters, DesignRange& range) {
    const std::string::size_type equals = text.find('=');
    const std::string::size_type colon = text.find(':', equals == std::string::npos ? 0 : equals);
    if (equals == std::string::npos || colon == std::string::npos || equals == 0)
        return "--vary must be NAME=LOW:HIGH; not " + quotedValue(text);
    const std::string name = text.substr(0, equals);
    range.parameter = parameters.find(name);
    if (range.parameter == nullptr)
        return "--vary " + name + ": no such parameter (dreadmoor-sim params lists them)";
    const std::string option = "--vary " + name;
    const std::string typed = text.substr(equals + 1);
    range.low = text.substr(equals + 1, colon - equals - 1);
    range.high = text.substr(colon + 1);
    std::string exact[] = {range.low, range.high};
    for (std::string& end : exact) {
        const Problem problem = range.parameter->check(option, end);
        if (problem)
            return problem;
    }
    range.lowValue = std::strtod(exact[0].c_str(), nullptr);
    range.highValue = std::strtod(exact[1].c_str(), nullptr);
    range.whole = range.parameter->valueName == "N";
    if (!(range.lowValue < range.highValue))
        return option + " must have LOW below HIGH; not " + quotedValue(typed);
    return "";
}

Problem addVary(const std::string& text, const GridParameters& parameters, DesignConfig& design) {
    if (text.rfind(std::string(seedFactorName) + "=", 0) == 0)
        return "--vary seed takes no range: the design draws the seeds; give --vary seed";
    if (text == seedFactorName) {
        if (design.seedFactor)
            return "--vary seed is given twice";
        design.seedFactor = true;
        return "";
    }
    DesignRange range;
    const Problem problem = readVary(text, parameters, range);
    if (!problem)
        design.vary.push_back(range);
    return problem;
}

Problem readOutputs(const std::string& text, DesignConfig& design) {
    std::vector<std::string> names;
    std::string::size_type from = 0;
    for (;;) {
        const std::string::size_type comma = std::min(text.find(',', from), text.size());
        const std::string name = text.substr(from, comma - from);
        const bool plain = !name.empty() && name.find_first_not_of(
                                                "abcdefghijklmnopqrstuvwxyz0123456789_.") ==
                                                std::string::npos;
        if (!plain)
            return "--outputs must be NAME,… of runs.csv's columns; not " + quotedValue(text);
        if (std::find(names.begin(), names.end(), name) != names.end())
            return "--outputs names " + name + " twice";
        names.push_back(name);
        if (comma == text.size())
            break;
        from = comma + 1;
    }
    design.outputs = names;
    return "";
}

Problem readUntilCi(const std::string& text, DesignConfig& design) {
    double width = 0.0;
    if (!readSeconds(text, width) || !(width > 0.0))
        return "--until-ci must be a number above 0, the widest interval wanted; not " +
               quotedValue(text);
    design.untilCi = width;
    design.untilCiText = text;
    return "";
}

DesignConfig doubled(const DesignConfig& design) {
    DesignConfig larger = design;
    (design.kind == DesignKind::morris ? larger.trajectories : larger.samples) *= 2;
    return larger;
}

std::string varyText(const DesignRange& range) {
    return range.parameter->name + "=" + range.low + ":" + range.high;
}

long long designPointCount(const DesignConfig& design) {
    const auto k = static_cast<long long>(design.vary.size());
    switch (design.kind) {
        case DesignKind::sobol:
            return design.samples * (k + (design.seedFactor ? 4 : 3));
        case DesignKind::lhs:
            return design.samples;
        case DesignKind::morris:
            return design.trajectories * (k + 2);
        case DesignKind::none:
            break;
    }
    return 1;
}

Problem checkDesign(const DesignConfig& design) {
    if (!design.active())
        return "";
    if (design.vary.empty())
        return "--design needs --vary NAME=LOW:HIGH, a parameter to vary";
    if (design.seedFactor && design.kind == DesignKind::morris)
        return "--vary seed makes the seed a factor of a sobol or lhs design; a morris step "
               "compares two points on the same seeds";
    for (std::size_t i = 0; i < design.vary.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (design.vary[i].parameter == design.vary[j].parameter)
                return "--vary " + design.vary[i].parameter->name + " is given twice";
        }
    }
    if (design.kind == DesignKind::sobol &&
        design.vary.size() > static_cast<std::size_t>(mostSobolParameters))
        return "--design sobol varies at most " + std::to_string(mostSobolParameters) +
               " parameters; " + std::to_string(design.vary.size()) + " are given";
    const bool morris = design.kind == DesignKind::morris;
    if (!morris && design.samples < 2)
        return std::string("--design ") + designName(design.kind) + " needs --samples N, from 2";
    if (morris && design.trajectories < 2)
        return "--design morris needs --trajectories N, from 2";
    if (design.untilCi > 0.0 && design.kind == DesignKind::lhs)
        return "--until-ci grows a sobol or morris design; a Latin hypercube cannot grow";
    if (morris && (design.levels < 2 || design.levels % 2 != 0))
        return "--levels must be even and 2 or more; not " + std::to_string(design.levels);
    return "";
}

bool readDesignLine(const std::string& key, const std::string& value,
                    const GridParameters& parameters, DesignConfig& design, Problem& problem) {
    std::string number = value;
    const long long most = maxExperimentRuns;
    if (key == "design") {
        problem = readDesignKind(value, design.kind);
    } else if (key == "vary") {
        problem = addVary(value, parameters, design);
    } else if (key == "outputs") {
        problem = readOutputs(value, design);
    } else if (key == "until-ci") {
        problem = readUntilCi(value, design);
    } else if (key == "samples" || key == "trajectories" || key == "levels") {
        problem = checkWholeNumberText("--" + key, 1, most, "from 1 to 10000000", number);
        const long long read = std::atoll(number.c_str());
        (key == "samples"  ? design.samples
         : key == "levels" ? design.levels
                           : design.trajectories) = read;
    } else {
        return false;
    }
    return true;
}

std::string designRecord(const DesignConfig& design) {
    if (!design.active())
        return "";
    std::string record = std::string("design ") + designName(design.kind) + "\n";
    for (const DesignRange& range : design.vary)
        record += "vary " + varyText(range) + "\n";
    if (design.seedFactor)
        record += std::string("vary ") + seedFactorName + "\n";
    if (design.kind == DesignKind::morris)
        record += "trajectories " + std::to_string(design.trajectories) + "\nlevels " +
                  std::to_string(design.levels) + "\n";
    else
        record += "samples " + std::to_string(design.samples) + "\n";
    if (!design.outputs.empty()) {
        std::string names;
        for (const std::string& name : design.outputs)
            names += (names.empty() ? "" : ",") + name;
        record += "outputs " + names + "\n";
    }
    if (design.untilCi > 0.0)
        record += "until-ci " + design.untilCiText + "\n";
    return record;
}
