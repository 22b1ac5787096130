#include "tools/sim/EventOutputs.h"

#include "epidemic/TransmissionTree.h"
#include "output/csv/EpidemicCsv.h"
#include "output/csv/EventsCsv.h"
#include "output/graphviz/Dot.h"
#include "platform/StopSignals.h"
#include "run/Simulation.h"
#include "run/SimulationRun.h"
#include "tools/sim/OutputPaths.h"
#include "tools/sim/SimOptions.h"

std::string treePictureOf(const std::string& dotPath) {
    return dotPath.substr(0, dotPath.size() - 4) + ".svg";
}

EventOutputs::EventOutputs(const Options& options, std::uint32_t seed,
                           const std::atomic<bool>* stop)
    : logPath_(expandSeed(options.eventsPattern, seed)),
      epiPath_(expandSeed(options.epiPattern, seed)),
      plotPath_(expandSeed(options.epiPlotPattern, seed)),
      treePath_(expandSeed(options.treePattern, seed)),
      stop_(stop) {}

bool EventOutputs::start(const SimulationRun& run) {
    if (!logPath_.empty()) {
        log_ = std::make_unique<LineFile>(logPath_, stop_);
        if (!log_->writeFirstLine(eventsSchema().header())) {
            error_ = log_->error();
            log_.reset();
            return false;
        }
    }
    if (!epiPath_.empty() || !treePath_.empty() || !plotPath_.empty()) {
        const PopulationSize& start = run.config().population;
        tally_ = std::make_unique<EpidemicTally>(start.zombies, start.humans);
    }
    return true;
}

EventSink EventOutputs::sink(const EventSink& next) {
    if (log_ == nullptr && tally_ == nullptr)
        return next;
    return [this, next](const RunEvent& event) { return take(event) && (!next || next(event)); };
}

void EventOutputs::addRow(const Sample& sample) {
    if (plotPath_.empty())
        return;
    const PopulationCounts& c = sample.counts;
    living_.push_back({sample.time, c.livingHumansTotal(), c.livingZombies});
}

bool EventOutputs::take(const RunEvent& event) {
    if (tally_ != nullptr)
        tally_->add(event);
    if (log_ == nullptr || log_->writeLine(eventRow(event)))
        return true;
    fail(log_->error());
    return false;
}

void EventOutputs::fail(const std::string& line) {
    if (error_.empty())
        error_ = line;
}

bool EventOutputs::writeFile(const std::string& path, const std::string& text) {
    LineFile file(path, stop_);
    if (file.writeFirstLine(text) && file.finish())
        return true;
    fail(file.error());
    return false;
}

bool EventOutputs::finish(const std::string& title) {
    if (log_ != nullptr && !log_->finish())
        fail(log_->error());
    log_.reset();
    if (!epiPath_.empty())
        writeFile(epiPath_, epidemicSchema().header() + epidemicFields(tally_->measures()) + "\n");
    if (!plotPath_.empty()) {
        const std::string failure =
            drawEpidemicPlot(plotPath_, tally_->measures(), EpidemicSettings().binSeconds, living_,
                             title, &insistedStopFlag());
        if (!failure.empty())
            fail(failure);
    }
    if (!treePath_.empty() && writeFile(treePath_, transmissionTreeDot(*tally_, title))) {
        if (!dotOnPath()) {
            notes_.push_back("the tree " + treePath_ +
                             " is not drawn: dot (Debian package graphviz) is not on the PATH");
        } else {
            const std::string failure = drawDotAsSvg(treePath_, treePictureOf(treePath_));
            if (!failure.empty())
                fail(failure);
        }
    }
    return error_.empty();
}
