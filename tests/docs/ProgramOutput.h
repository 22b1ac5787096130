#pragma once

#include <string>
#include <vector>

// What a program printed on stdout, run in `workDir` with `args` (the program first); stderr
// is left to the test's own. exitStatus is -1 when it did not exit normally.
struct ProgramOutput {
    int exitStatus = -1;
    std::string out;
};

ProgramOutput runProgram(const std::vector<std::string>& args, const std::string& workDir = ".");
