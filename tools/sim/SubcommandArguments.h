#pragma once

#include <string>
#include <vector>

#include "cli/OptionChecks.h"

// A subcommand's arguments read by the tools' one parser: -1 when the subcommand goes on;
// otherwise its exit status, once --help or --version went to standard output (0, or 1 when
// that failed) or a bad argument went to standard error as one line led by `name` (2).
int parseSubcommand(CLI::App& app, const std::vector<std::string>& args, const Checks& checks,
                    const std::string& name);
