#include "tools/sim/PopulationWriters.h"

#include "output/csv/Csv.h"
#include "output/gnuplot/Plot.h"
#include "platform/StopSignals.h"
#include "tools/sim/LineOutput.h"
#include "tools/sim/SimOptions.h"

namespace {

class PopulationCsv : public LineOutput {
public:
    using LineOutput::LineOutput;

    bool start() override { return writeHeader(csvHeader()); }
    bool takeRow(const Sample& sample) override { return write(csvRow(sample)); }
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
        const Problem failure =
            plot_.draw(end.title, end.result.outcome, end.result.last.time, &insistedStopFlag());
        if (!failure)
            return true;
        reporting_.failAnyway(failure.text());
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
