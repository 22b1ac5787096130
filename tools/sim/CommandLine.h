#pragma once

#include <string>
#include <vector>

#include "tools/sim/OutputRegistry.h"
#include "tools/sim/SimOptions.h"

struct ParsedCommandLine {
    enum class Action { run, help, error };  // help: print text (the help or the version)
    Action action = Action::error;
    Options options;
    std::string text;  // the help text, the version line, or the one line that says what is wrong
};

// Parses and checks the arguments (without the program name). Numbers follow one grammar:
// counts and seeds are plain decimal digits; times are decimals with an optional exponent,
// or fractions a/b of two such. Anything else (empty, spaces, signs, hex) is refused with
// one line that names the option. Looks at no file; output paths are checked by the caller
// once the seeds are known.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args,
                                   const GridParameters& parameters = standardGridParameters(),
                                   const OutputRegistry& outputs = standardOutputs());

// The whole program: parses argv, checks the outputs, runs the batch and reports. Returns
// the exit status: 0 done, 1 an output failed, 2 bad input. A run stopped by SIGINT or
// SIGTERM ends the program by that signal once its outputs are finished.
int runCommandLineTool(int argc, char** argv);
