#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/sim/OutputWriter.h"
#include "tools/sim/SimOptions.h"

// What an output takes from its run. It also orders the outputs: they are checked, and a
// problem of two of them named, rows first, then the state, the events and the agents'
// snapshots; and they are finished the other way round, so that the rows end last, just
// before the run's summary line.
enum class OutputTakes { rows, state, events, snapshots };

// A file that each run may write, --NAME FILE, {seed} in the name standing for the run's seed.
// Everything about it is declared once, here: the command line, the checks of the options and
// of the files, and the run's writing all go by this declaration. Adding an output is adding
// an entry to standardOutputs().
struct OutputEntry {
    std::string name;       // the option without its dashes: "csv", "epi-plot"
    std::string valueName;  // how --help names its value: "FILE", "FILE.dot", "S FILE"
    std::string help;       // one line for --help
    OutputTakes takes = OutputTakes::rows;
    // Given as --NAME S FILE: the simulated seconds between its takes, then the name.
    bool takesSeconds = false;
    // Reads the run's events from its start: refused for a run resumed from its state.
    bool fromStart = false;
    // Writes the run's state, which may replace the state its own run resumed from.
    bool savesState = false;
    // Drawn by gnuplot, which must then be on the PATH.
    bool drawnByGnuplot = false;
    // What it writes on standard output ("CSV"), which "-" and the names of standard output
    // then stand for, for one run; empty: a name is always a file's.
    std::string onStandardOutput;
    // Written to standard output, unasked, by a single run without --out.
    bool standardOutputByDefault = false;
    // When it fails, the run's report ends with it: the outputs that would finish after it
    // are given up and no summary line is written (standard output's reader went away).
    bool failureEndsReport = false;
    // Whether it writes at that name a line at a time, which a device, a pipe or standard
    // output takes in place; none: never, its file is made whole beside the name and renamed
    // over it, which only a regular file (or no file yet) can be.
    std::function<bool(const std::string& name)> streams;
    // Why a name cannot be this output's ("must end in .dot"); none: any name can.
    std::function<std::string(const std::string& name)> nameProblem;
    // Every file it writes at a name: the name, and any beside it (the tree's picture); none:
    // the name alone.
    std::function<std::vector<std::string>(const std::string& path)> files;
    // Opens the output of one run.
    std::function<std::unique_ptr<OutputWriter>(const OutputOpening& opening)> open;
};

// How the command line names the output: "--csv".
std::string optionOf(const OutputEntry& entry);

// Whether the output writes at path a line at a time (OutputEntry::streams).
bool streamsAt(const OutputEntry& entry, const std::string& path);

// The files an output writes at path.
std::vector<std::string> filesOf(const OutputEntry& entry, const std::string& path);

// The outputs each run may write, in the order of --help.
class OutputRegistry {
public:
    explicit OutputRegistry(std::vector<OutputEntry> entries);
    OutputRegistry(const OutputRegistry&) = delete;
    OutputRegistry& operator=(const OutputRegistry&) = delete;

    const std::vector<OutputEntry>& all() const { return entries_; }
    // The entry of that name; null when there is none.
    const OutputEntry* find(const std::string& name) const;
    // The entries in the order they are checked in (OutputTakes).
    const std::vector<const OutputEntry*>& checkOrder() const { return checkOrder_; }

private:
    std::vector<OutputEntry> entries_;
    std::vector<const OutputEntry*> checkOrder_;
};

// Where the request's output of the run of that seed goes: its name with every {seed}
// replaced; empty for standard output.
std::string pathOf(const OutputRequest& request, std::uint32_t seed);

// --agents-every, --csv, --plot, --save-state, --events, --epi, --epi-plot, --rt, --linelist,
// --intervals and --tree.
const OutputRegistry& standardOutputs();
