#include "tools/sim/LineOutput.h"

LineOutput::LineOutput(const OutputOpening& opening)
    : file_(opening.path, opening.context.stop()), reporting_(opening.context.reporting()) {}

bool LineOutput::finish(const RunEnd&) {
    if (!file_.finish())
        return true;
    reporting_.outputFailed(file_.error().text(), file_.readerGone());
    return false;
}

bool LineOutput::writeHeader(const std::string& line) {
    return !file_.writeFirstLine(line) || failed();
}

bool LineOutput::write(const std::string& line) {
    return !file_.writeLine(line) || failed();
}

bool LineOutput::failed() {
    error_ = file_.error().text();
    return false;
}
