#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "epidemic/Epidemic.h"
#include "output/gnuplot/EpidemicPlot.h"
#include "platform/LineFile.h"
#include "run/RunEvents.h"

struct Options;
struct Sample;
class SimulationRun;

// What one run makes of its events: the event log (--events), row by row as they happen, and
// at the end the epidemic measures (--epi), their picture (--epi-plot) and the transmission
// tree (--tree, drawn as an SVG beside it where Graphviz's dot is installed). Nothing watches the
// run when none is asked for.
class EventOutputs {
public:
    EventOutputs(const Options& options, std::uint32_t seed, const std::atomic<bool>* stop);

    // Writes the log's header; false, with error() set, when it cannot be written.
    bool start(const SimulationRun& run);
    // The sink that takes the run's events into these outputs and hands each on to next;
    // none when neither these outputs nor next want them.
    EventSink sink(const EventSink& next);
    // Keeps what the picture needs of a population row.
    void addRow(const Sample& sample);
    // Closes the log and writes what is made from the events, the title naming the run;
    // false, with error() set, when an output failed.
    bool finish(const std::string& title);

    const std::string& error() const { return error_; }
    // Lines to pass on: a picture left out, and why.
    const std::vector<std::string>& notes() const { return notes_; }

private:
    bool take(const RunEvent& event);
    void fail(const std::string& line);
    bool writeFile(const std::string& path, const std::string& text);

    std::string logPath_;
    std::string epiPath_;
    std::string plotPath_;
    std::vector<LivingPoint> living_;
    std::string treePath_;
    const std::atomic<bool>* stop_;
    std::unique_ptr<LineFile> log_;
    std::unique_ptr<EpidemicTally> tally_;
    std::string error_;
    std::vector<std::string> notes_;
};

// The SVG drawn beside a --tree file: its name with .svg in place of .dot.
std::string treePictureOf(const std::string& dotPath);
