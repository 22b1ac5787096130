#pragma once

#include <string>
#include <vector>

#include "agents/ModelParamTable.h"
#include "agents/ModelParams.h"
#include "platform/Problem.h"

// Model parameters as the tools take them: --set NAME=VALUE (repeatable) and --params FILE, a
// TOML file (`reach = 30` at the top, `speed = 40` under [zombie], and so on). Read here
// once for both tools.

// One parameter named with its value, or a list of them ("20,30"), as text.
struct ParamSetting {
    std::string name;
    std::string values;
    // Where it was given, for messages: "--params FILE line N"; empty for --set.
    std::string from;
};

// Reads NAME=VALUES; the refusal, naming --set, or none.
Problem readSetting(const std::string& text, ParamSetting& setting);

// Reads a TOML file of parameters into settings, in the file's order. Each value is a number
// or an array of numbers; the names are not checked here. The refusal (one line naming the
// file, and the line for a syntax error), or none.
Problem readParamsFile(const std::string& path, std::vector<ParamSetting>& settings);

// The refusal of a name that is not a model parameter, with the nearest one suggested.
std::string unknownParameter(const std::string& option, const std::string& name);

// One value of a model parameter as typed, read by the tools' number grammar and held to the
// parameter's range: the refusal naming the option ("--set reach must be a number in (0, 1e+06]
// (pixels); not '0'"), the one wording every front end gives it, or none with value
// read.
Problem readParamValue(const std::string& option, const ModelParamInfo& info,
                       const std::string& text, double& value);

// Sets one parameter to one value, checked against its range; the refusal naming option, or
// none. (A list of values is a grid, which only experiments take.) The values
// together, the ladder's order among them, are for modelParamProblem to judge once all are set.
Problem applySetting(const std::string& option, const ParamSetting& setting, ModelParams& params);

// The parameters that differ from the defaults, as "reach 30, zombie.speed 40"; empty when none.
std::string differingParams(const ModelParams& params);
