#pragma once

#include <CLI/CLI.hpp>
#include <deque>
#include <string>
#include <vector>

#include "cli/OptionChecks.h"
#include "tools/sim/OutputRegistry.h"

// The options of the outputs each run may write, one for each entry of the registry, as
// CLI11 keeps them: --NAME FILE, or --NAME S FILE for an output given its seconds.
class OutputOptions {
public:
    OutputOptions(CLI::App& app, const OutputRegistry& outputs, Checks& checks);

    // Fills options.outputs with the outputs given, in the order they are checked in, and
    // standard output's for a single run without --out that names none; the experiment must
    // be read. Returns the refusal (seconds that are not a time, a missing name), or an
    // empty string.
    std::string read(Options& options) const;

private:
    struct Given {
        const OutputEntry* entry;
        std::string name;                 // --NAME FILE
        std::vector<std::string> values;  // --NAME S FILE
        const CLI::Option* cli;
    };
    // The take-th request of an output (an output given its seconds may be given again).
    std::string request(const Given& given, std::size_t take, OutputRequest& request) const;

    const OutputRegistry& outputs_;
    std::deque<Given> given_;  // stays in place as it grows: CLI11 keeps each value's address
};

// The checks that span the outputs and the rest of the options: standard output for several
// runs, a file per seed shared by the settings of a grid, a name the output cannot have, an
// output that reads the run from its start for a run resumed from its state, several runs
// that a name without {seed} would put in one file. The first problem, or an empty string.
std::string outputsProblem(const Options& options);
