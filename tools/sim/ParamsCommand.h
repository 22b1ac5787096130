#pragma once

#include <string>
#include <vector>

// dreadmoor-sim params [--toml | --markdown]: every model parameter with its default, unit,
// range and meaning; as a complete TOML file to start a --params file from; or as the table
// of docs/reference/parameters.md. Takes the arguments after "params"; returns the exit
// status.
int runParamsCommand(const std::vector<std::string>& args);

// The three forms, as text.
std::string paramsList();
std::string paramsToml();
std::string paramsMarkdown();
