#pragma once

#include <atomic>
#include <string>

struct Sample;

// The CSV layout of a run: one header line naming the columns, then one line per sample.
// Numbers are printed with fixed formats so that equal runs give byte-identical files.
std::string csvHeader();
std::string csvRow(const Sample& sample);

// Writes a run's CSV, a whole row at a time, each handed to the system as soon as it is
// taken. A file is written as NAME.partial beside its real name and renamed onto it by
// finish(), which a run calls however it ends, Ctrl-C included: the real name only ever
// holds the header and whole rows. A write that fails halfway through a row is cut back to
// the last whole row; when even the header fails, no file is left at all. Only a crash or
// SIGKILL leaves NAME.partial behind. Standard output, devices and pipes are written as
// they are.
class CsvWriter {
public:
    // An empty path means standard output. A raised stop flag ends a wait for a reader
    // that has stopped reading.
    CsvWriter(const std::string& path, const std::atomic<bool>* stop);
    ~CsvWriter();
    CsvWriter(const CsvWriter&) = delete;
    CsvWriter& operator=(const CsvWriter&) = delete;

    // Each returns false, with error() set, when the output fails. A failed header removes
    // the file; finish() then has nothing to do.
    bool writeHeader();
    bool writeRow(const Sample& sample);
    // Whole lines at once, each ending in a newline.
    bool writeLine(const std::string& line);

    // Closes the file and gives it its real name; false, with error() set, when it cannot.
    bool finish();

    const std::string& error() const { return error_; }
    // The CSV went to standard output and its reader went away (`| head`): not a failure.
    bool readerGone() const { return readerGone_; }

private:
    void fail(int error);

    std::string name_;     // as the user gave it, for messages
    std::string target_;   // the file that finish() replaces, or empty when none
    std::string partial_;  // the file being written under target_
    const std::atomic<bool>* stop_;
    int fd_ = -1;
    bool owned_ = false;   // fd_ is ours to close
    long long whole_ = 0;  // bytes of whole lines written
    std::string error_;
    bool readerGone_ = false;
};
