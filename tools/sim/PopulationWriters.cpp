#include "tools/sim/PopulationWriters.h"

#include "output/csv/Csv.h"
#include "output/gnuplot/Plot.h"
#include "platform/LineFile.h"
#include "platform/StopSignals.h"
#include "tools/sim/SimOptions.h"

namespace {

class PopulationCsv : public OutputWriter {
public:
    explicit PopulationCsv(const OutputOpening& opening)
        : file_(opening.path, opening.context.stop()), reporting_(opening.context.reporting()) {}

    bool start() override { return file_.writeFirstLine(csvHeader()) || failed(); }
    bool takeRow(const Sample& sample) override {
        return file_.writeLine(csvRow(sample)) || failed();
    }
    bool finish(const RunEnd&) override {
        if (file_.finish())
            return true;
        reporting_.outputFailed(file_.error(), file_.readerGone());
        return false;
    }
    bool readerGone() const override { return file_.readerGone(); }

private:
    bool failed() {
        error_ = file_.error();
        return false;
    }

    LineFile file_;
    RunReporting& reporting_;
};

class PopulationPicture : public OutputWriter {
public:
    explicit PopulationPicture(const OutputOpening& opening)
        : plot_(opening.path, opening.context.options().plotScale),
          reporting_(opening.context.reporting()) {}

    // A row the plot cannot keep ends the run; the drawing then says why.
    bool takeRow(const Sample& sample) override { return plot_.addRow(sample); }
    bool finish(const RunEnd& end) override {
        // The outputs are finished before a stop ends the program: the rows so far are drawn,
        // also when the stop comes while they are (a plot holds a few thousand points at
        // most, whatever the run's length, so this takes moments). Only a second stop gives
        // the drawing up, and says so.
        const std::string failure =
            plot_.draw(end.title, end.result.outcome, end.result.last.time, &insistedStopFlag());
        if (failure.empty())
            return true;
        reporting_.failAnyway(failure);
        return false;
    }

private:
    PopulationPlot plot_;
    RunReporting& reporting_;
};

}  // namespace

std::unique_ptr<OutputWriter> openPopulationCsv(const OutputOpening& opening) {
    return std::make_unique<PopulationCsv>(opening);
}

std::unique_ptr<OutputWriter> openPopulationPlot(const OutputOpening& opening) {
    return std::make_unique<PopulationPicture>(opening);
}
