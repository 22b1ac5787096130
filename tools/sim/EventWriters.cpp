#include "tools/sim/EventWriters.h"

#include <vector>

#include "epidemic/Intervals.h"
#include "epidemic/LineList.h"
#include "epidemic/Reproduction.h"
#include "epidemic/TransmissionTree.h"
#include "output/csv/CasesCsv.h"
#include "output/csv/EpidemicCsv.h"
#include "output/csv/EventsCsv.h"
#include "output/gnuplot/EpidemicPlot.h"
#include "output/graphviz/Dot.h"
#include "platform/LineFile.h"
#include "platform/StopSignals.h"
#include "tools/sim/LineOutput.h"

namespace {

// A file of one go, written whole once the run is over; the reason it could not be, or an
// empty string.
std::string writeWhole(const std::string& path, const std::string& text,
                       const std::atomic<bool>* stop) {
    LineFile file(path, stop);
    if (!file.writeFirstLine(text) && !file.finish())
        return "";
    return file.error().text();
}

class EventLog : public LineOutput {
public:
    using LineOutput::LineOutput;

    bool start() override { return writeHeader(eventsSchema().header()); }
    bool takeEvent(const RunEvent& event) override { return write(eventRow(event)); }
};

// An output made from the run's epidemic tally once the run is over.
class FromTally : public OutputWriter {
public:
    explicit FromTally(const OutputOpening& opening)
        : path_(opening.path), context_(opening.context), tally_(opening.context.tally()) {}

protected:
    bool failed(const std::string& failure) {
        if (failure.empty())
            return true;
        context_.reporting().fail(failure);
        return false;
    }

    std::string path_;
    RunOutputContext& context_;
    const EpidemicTally& tally_;
};

class EpidemicMeasuresCsv : public FromTally {
public:
    using FromTally::FromTally;

    bool finish(const RunEnd&) override {
        return failed(
            writeWhole(path_, epidemicSchema().header() + epidemicFields(tally_.measures()) + "\n",
                       context_.stop()));
    }
};

class EpidemicPicture : public FromTally {
public:
    using FromTally::FromTally;

    // The living, drawn beside the epidemic curve.
    bool takeRow(const Sample& sample) override {
        const PopulationCounts& c = sample.counts;
        living_.push_back({sample.time, c.livingHumansTotal(), c.livingZombies});
        return true;
    }
    bool finish(const RunEnd& end) override {
        return failed(drawEpidemicPlot(path_, tally_.measures(),
                                       reproductionOverTime(tally_, end.result.last.time), living_,
                                       end.title, &insistedStopFlag())
                          .text());
    }

private:
    std::vector<LivingPoint> living_;
};

// Cori's R(t) and the tree's R_c(t) over sliding windows up to the run's end.
class ReproductionCsv : public FromTally {
public:
    using FromTally::FromTally;

    bool finish(const RunEnd& end) override {
        const ReproductionOverTime r = reproductionOverTime(tally_, end.result.last.time);
        if (!failed(writeWhole(path_, reproductionTable(r), context_.stop())))
            return false;
        if (!r.reason.empty())
            context_.reporting().note(path_ + " has R_c(t) alone: " + r.reason);
        return true;
    }
};

class LineListCsv : public FromTally {
public:
    using FromTally::FromTally;

    bool finish(const RunEnd&) override {
        const std::vector<LineListCase> cases = lineListOf(tally_);
        return failed(writeWhole(path_, lineListTable(cases), context_.stop())) &&
               failed(writeWhole(contactsOf(path_), contactsTable(cases), context_.stop()));
    }
};

class IntervalPairsCsv : public FromTally {
public:
    using FromTally::FromTally;

    bool finish(const RunEnd&) override {
        return failed(
            writeWhole(path_, intervalPairsTable(intervalPairsOf(tally_)), context_.stop()));
    }
};

class TransmissionTree : public FromTally {
public:
    using FromTally::FromTally;

    bool finish(const RunEnd& end) override {
        if (!failed(writeWhole(path_, transmissionTreeDot(tally_, end.title), context_.stop())))
            return false;
        if (!dotOnPath()) {
            context_.reporting().note("the tree " + path_ +
                                      " is not drawn: dot (Debian package graphviz) is not on "
                                      "the PATH");
            return true;
        }
        return failed(drawDotAsSvg(path_, treePictureOf(path_)).text());
    }
};

}  // namespace

std::unique_ptr<OutputWriter> openEventLog(const OutputOpening& opening) {
    return std::make_unique<EventLog>(opening);
}

std::unique_ptr<OutputWriter> openEpidemicMeasures(const OutputOpening& opening) {
    return std::make_unique<EpidemicMeasuresCsv>(opening);
}

std::unique_ptr<OutputWriter> openEpidemicPicture(const OutputOpening& opening) {
    return std::make_unique<EpidemicPicture>(opening);
}

std::unique_ptr<OutputWriter> openTransmissionTree(const OutputOpening& opening) {
    return std::make_unique<TransmissionTree>(opening);
}

std::unique_ptr<OutputWriter> openReproductionOverTime(const OutputOpening& opening) {
    return std::make_unique<ReproductionCsv>(opening);
}

std::unique_ptr<OutputWriter> openLineList(const OutputOpening& opening) {
    return std::make_unique<LineListCsv>(opening);
}

std::unique_ptr<OutputWriter> openIntervalPairs(const OutputOpening& opening) {
    return std::make_unique<IntervalPairsCsv>(opening);
}

std::string contactsOf(const std::string& lineListPath) {
    const std::string::size_type slash = lineListPath.rfind('/');
    const std::string::size_type dot = lineListPath.rfind('.');
    const std::string::size_type nameStart = slash == std::string::npos ? 0 : slash + 1;
    // A name's leading dot (.hidden) starts the name, not an extension.
    if (dot == std::string::npos || dot <= nameStart)
        return lineListPath + "-contacts";
    return lineListPath.substr(0, dot) + "-contacts" + lineListPath.substr(dot);
}

std::string treePictureOf(const std::string& dotPath) {
    return dotPath.substr(0, dotPath.size() - 4) + ".svg";
}
