#include "tools/sim/OutputRegistry.h"

#include <algorithm>
#include <utility>

#include "output/gnuplot/Plot.h"
#include "output/snapshots/AgentSnapshots.h"
#include "platform/Files.h"
#include "tools/sim/EventWriters.h"
#include "tools/sim/OutputPaths.h"
#include "tools/sim/PopulationWriters.h"
#include "tools/sim/RunStateWriters.h"

namespace {

std::string pictureNameProblem(const std::string& name) {
    return plotFormatFor(name) == PlotFormat::unknown ? "must end in .png or .svg" : "";
}

std::string treeNameProblem(const std::string& name) {
    // A name before the extension, too.
    return name.size() <= 4 || !endsWith(name, ".dot") ? "must end in .dot" : "";
}

bool always(const std::string&) {
    return true;
}

using Open = std::function<std::unique_ptr<OutputWriter>(const OutputOpening&)>;

OutputEntry entry(const char* name, const char* valueName, OutputTakes takes, Open open,
                  const char* help) {
    OutputEntry made;
    made.name = name;
    made.valueName = valueName;
    made.help = help;
    made.takes = takes;
    made.open = std::move(open);
    return made;
}

std::vector<OutputEntry> standardEntries() {
    OutputEntry agents =
        entry("agents-every", "S FILE", OutputTakes::snapshots, openAgentSnapshots,
              "Every agent's fields every S simulated seconds into FILE: HDF5 when it ends in .h5, "
              "else CSV; {seed} as for --csv; repeatable, each FILE with its own S");
    agents.takesSeconds = true;
    agents.streams = [](const std::string& name) { return !isHdf5Name(name); };

    OutputEntry csv =
        entry("csv", "FILE", OutputTakes::rows, openPopulationCsv,
              "CSV of the population over time (default: stdout, or none with --runs); - (or any "
              "name of standard output) is standard output");
    csv.onStandardOutput = "CSV";
    csv.standardOutputByDefault = true;
    csv.failureEndsReport = true;
    csv.streams = always;

    OutputEntry plot =
        entry("plot", "FILE", OutputTakes::rows, openPopulationPlot,
              "Population plot drawn by gnuplot, PNG or SVG by the file's extension");
    plot.drawnByGnuplot = true;
    plot.nameProblem = pictureNameProblem;

    OutputEntry state =
        entry("save-state", "FILE", OutputTakes::state, openStateFile,
              "The run's state at its end, also when stopped by Ctrl-C or SIGTERM, and at each "
              "checkpoint; {seed} stands for each run's seed");
    state.savesState = true;

    OutputEntry events =
        entry("events", "FILE", OutputTakes::events, openEventLog,
              "Event log: a row per infection, rising, birth and zombie death, in the order they "
              "happen; {seed} stands for each run's seed");
    events.streams = always;

    OutputEntry epi =
        entry("epi", "FILE", OutputTakes::events, openEpidemicMeasures,
              "The run's epidemic measures (R of the index zombies, R0 by mass action, R by "
              "generation, intervals, attack rates, peak, growth) as a one-row CSV; {seed} as "
              "for --csv");
    epi.fromStart = true;
    epi.streams = always;

    OutputEntry epiPlot =
        entry("epi-plot", "FILE", OutputTakes::events, openEpidemicPicture,
              "The epidemic curve (infections, risings, zombie deaths per second with the living), "
              "R over time and R by generation, drawn by gnuplot, PNG or SVG by the extension");
    epiPlot.fromStart = true;
    epiPlot.drawnByGnuplot = true;
    epiPlot.nameProblem = pictureNameProblem;

    OutputEntry rt =
        entry("rt", "FILE", OutputTakes::events, openReproductionOverTime,
              "R over time as a CSV: Cori's R(t) with its 95% credible interval and the tree's "
              "R_c(t) with its open cases, in sliding 21-s windows; {seed} as for --csv");
    rt.fromStart = true;

    OutputEntry lineList =
        entry("linelist", "FILE", OutputTakes::events, openLineList,
              "The line list (a row per case) as a CSV, and its contacts (from, to) beside it "
              "with -contacts before the extension; {seed} as for --csv");
    lineList.fromStart = true;
    lineList.files = [](const std::string& path) {
        return std::vector<std::string>{path, contactsOf(path)};
    };

    OutputEntry intervals =
        entry("intervals", "FILE", OutputTakes::events, openIntervalPairs,
              "The transmission pairs as a CSV, each with its generation and serial interval and "
              "whether its infector is closed (the pairs the distributions use); {seed} as for "
              "--csv");
    intervals.fromStart = true;

    OutputEntry tree =
        entry("tree", "FILE.dot", OutputTakes::events, openTransmissionTree,
              "The transmission tree as a Graphviz file FILE.dot, drawn to FILE.svg by dot where "
              "installed; {seed} as for --csv");
    tree.fromStart = true;
    tree.nameProblem = treeNameProblem;
    tree.files = [](const std::string& path) {
        return std::vector<std::string>{path, treePictureOf(path)};
    };
    return {agents, csv, plot, state, events, epi, epiPlot, rt, lineList, intervals, tree};
}

}  // namespace

std::string optionOf(const OutputEntry& entry) {
    return "--" + entry.name;
}

bool streamsAt(const OutputEntry& entry, const std::string& path) {
    return entry.streams && entry.streams(path);
}

std::vector<std::string> filesOf(const OutputEntry& entry, const std::string& path) {
    return entry.files ? entry.files(path) : std::vector<std::string>{path};
}

OutputRegistry::OutputRegistry(std::vector<OutputEntry> entries) : entries_(std::move(entries)) {
    for (const OutputEntry& entry : entries_)
        checkOrder_.push_back(&entry);
    std::stable_sort(
        checkOrder_.begin(), checkOrder_.end(),
        [](const OutputEntry* a, const OutputEntry* b) { return a->takes < b->takes; });
}

const OutputEntry* OutputRegistry::find(const std::string& name) const {
    for (const OutputEntry& entry : entries_) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

std::string pathOf(const OutputRequest& request, std::uint32_t seed) {
    return expandSeed(request.pattern, seed);
}

const OutputRegistry& standardOutputs() {
    static const OutputRegistry standard(standardEntries());
    return standard;
}
