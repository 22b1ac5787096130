#pragma once

#include <string>
#include <vector>

#include "run/RunConfig.h"

// What dreadmoor-view is asked to show: a seeded run from its start, or a state file.
struct ViewerOptions {
    RunConfig run;          // seed and dt of a seeded run
    std::string stateFile;  // empty for a seeded run
    bool paused = false;
    std::string saveDirectory = ".";
};

struct ParsedViewerCommandLine {
    enum class Action { view, help, error };  // help: print text (the help or the version)
    Action action = Action::error;
    ViewerOptions options;
    std::string text;  // the help text, the version line, or the one line that says what is wrong
};

// Parses and checks the arguments (without the program name), with dreadmoor-sim's grammar
// for numbers. Looks at no file.
ParsedViewerCommandLine parseViewerCommandLine(const std::vector<std::string>& args);
