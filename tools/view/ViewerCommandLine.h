#pragma once

#include <string>
#include <vector>

#include "cli/ParamSettings.h"
#include "run/RunConfig.h"

// What dreadmoor-view is asked to show: a seeded run from its start, or a state file.
struct ViewerOptions {
    RunConfig run;          // seed and dt of a seeded run
    std::string stateFile;  // empty for a seeded run
    bool paused = false;
    std::string saveDirectory = ".";
    std::string record;  // a folder for a PNG a frame, or a .mp4 video; empty for neither
    // The model parameters given (--params, then --set), in place of the defaults or of the
    // state file's own; each value checked.
    std::vector<ParamSetting> settings;
};

struct ParsedViewerCommandLine {
    enum class Action { view, help, error };  // help: print text (the help or the version)
    Action action = Action::error;
    ViewerOptions options;
    std::string text;  // the help text, the version line, or the one line that says what is wrong
};

// Parses and checks the arguments (without the program name), with dreadmoor-sim's grammar
// for numbers. Looks at no file but the --params file.
ParsedViewerCommandLine parseViewerCommandLine(const std::vector<std::string>& args);

// The parameters with the settings in place of theirs; the refusal, or an empty string.
std::string applySettings(const std::vector<ParamSetting>& settings, ModelParams& params);
