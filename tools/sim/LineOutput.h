#pragma once

#include <string>

#include "platform/LineFile.h"
#include "tools/sim/OutputWriter.h"

// An output written a line at a time as the run goes (the population CSV, the event log):
// whole lines only, and a reader of standard output that went away is the end of its
// interest, not a failure.
class LineOutput : public OutputWriter {
public:
    explicit LineOutput(const OutputOpening& opening);

    bool finish(const RunEnd&) override;
    bool readerGone() const override { return file_.readerGone(); }

protected:
    // False once the output failed; error() then says why.
    bool writeHeader(const std::string& line);
    bool write(const std::string& line);

private:
    bool failed();

    LineFile file_;
    RunReporting& reporting_;
};
