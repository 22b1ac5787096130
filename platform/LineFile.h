#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/Replacement.h"

// A file of lines written so that its real name only ever holds whole lines, each handed to
// the system as soon as it is written: it is written as NAME.partial beside its real name
// (beside the file a symbolic link leads to) and renamed onto it by finish(), which its
// owner calls however the work ends, Ctrl-C included. A write that fails halfway through a
// line is cut back to the last whole line; when even the first line fails, no file is left
// at all. Only a crash or SIGKILL leaves NAME.partial behind. Standard output, devices and
// pipes are written as they are; a named pipe that no one reads is refused at once (error()),
// never waited on.
class LineFile {
public:
    // An empty path means standard output. A raised stop flag ends a wait for a reader that
    // has stopped reading.
    // With AtLink::replace the path is always a file of its own (Replacement.h), never a
    // device or what a link leads to.
    LineFile(const std::string& path, const std::atomic<bool>* stop,
             AtLink atLink = AtLink::follow);
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Whole lines at once, each ending in a newline; the reason, kept in error() too, when the
    // output fails.
    Problem writeLine(const std::string& line);
    // The first line (a header): when it fails, the file is removed and finish() has nothing
    // to do.
    Problem writeFirstLine(const std::string& line);

    // Closes the file and gives it its real name; the reason, kept in error(), when it cannot.
    Problem finish();
    // Closes the file and removes NAME.partial: the real name keeps what it held before.
    void abandon();

    const Problem& error() const { return error_; }
    // The file is standard output and its reader went away (`| head`): not a failure.
    bool readerGone() const { return readerGone_; }

private:
    void fail(int error);

    std::string name_;  // as the user gave it, for messages
    // The file's NAME.partial, put in its place by finish(); none for standard output and
    // devices, which are written in place.
    std::unique_ptr<Replacement> replacement_;
    const std::atomic<bool>* stop_;
    int fd_ = -1;
    bool owned_ = false;   // fd_ is a device this opened, ours to close
    long long whole_ = 0;  // bytes of whole lines written
    Problem error_;
    bool readerGone_ = false;
};
