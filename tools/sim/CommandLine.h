#pragma once

#include <string>
#include <vector>

#include "tools/sim/RunConfig.h"

// What the command line asks for, checked: every value is in range and usable.
struct Options {
    RunConfig run;  // run.seed is the first seed when seedFromClock is false
    bool seedFromClock = true;
    long long runs = 1;
    std::string csvPattern;   // empty: standard output for one run, no CSV for several
    std::string plotPattern;  // empty: no plot
};

struct ParsedCommandLine {
    enum class Action { run, help, error };
    Action action = Action::error;
    Options options;
    std::string text;  // the help text, or the one line that says what is wrong
};

// Parses and checks the arguments (without the program name). Looks at no file; output
// paths are checked by the caller once the seeds are known.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);
