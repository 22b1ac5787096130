#include "platform/LineFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Files.h"

LineFile::LineFile(const std::string& path, const std::atomic<bool>* stop, AtLink atLink)
    : name_(path.empty() ? "standard output" : path), stop_(stop) {
    if (path.empty()) {
        fd_ = STDOUT_FILENO;
        return;
    }
    if (atLink == AtLink::replace || replaceableByRename(finalTarget(path))) {
        replacement_ = std::make_unique<Replacement>(Replacement::partial(path, atLink));
        fd_ = replacement_->fd();
        error_ = replacement_->error();
        if (fd_ < 0)
            replacement_ = nullptr;
        return;
    }
    // Not blocking: opening a pipe that no one reads would wait for a reader, forever and
    // deaf to Ctrl-C. A reader is to be there first.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    owned_ = fd_ >= 0;
    if (fd_ < 0) {
        if (errno == ENXIO)
            error_ = "cannot write " + name_ +
                     ": it is a pipe that no one reads; start its reader first";
        else
            fail(errno);
        return;
    }
    // Writes wait for room again, as long as the stop flag lets them (writeAll).
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

LineFile::~LineFile() {
    // An owner that wanted the reason called finish() itself; a file ended by a failure
    // elsewhere only needs its whole lines put in place.
    static_cast<void>(finish());
}

Problem LineFile::writeFirstLine(const std::string& line) {
    Problem problem = writeLine(line);
    // Not even the header: no file at all rather than an empty one.
    if (problem)
        abandon();
    return problem;
}

Problem LineFile::writeLine(const std::string& line) {
    if (fd_ < 0 && !error_)
        return "cannot write " + name_ + ": it is closed";
    if (error_)
        return error_;
    // A file on disk takes a line at once; only a pipe or a device can keep one waiting.
    if (const Problem written =
            writeAll(fd_, line.data(), line.size(), replacement_ ? nullptr : stop_)) {
        // Cut back to the last whole line; a pipe or device cannot be, and needs not be.
        if (replacement_ && ::ftruncate(fd_, whole_) == 0)
            ::lseek(fd_, whole_, SEEK_SET);
        fail(written.error());
        return error_;
    }
    whole_ += static_cast<long long>(line.size());
    return {};
}

Problem LineFile::finish() {
    if (owned_ && ::close(fd_) != 0 && !error_)
        fail(errno);
    owned_ = false;
    if (replacement_) {
        // What was written whole takes the real name, also after a failed write.
        const Problem problem = replacement_->commit();
        if (problem && !error_)
            error_ = problem;
        replacement_ = nullptr;
    }
    fd_ = -1;
    return error_;
}

void LineFile::abandon() {
    if (replacement_)
        replacement_->abandon();
    replacement_ = nullptr;
    if (owned_)
        ::close(fd_);
    owned_ = false;
    fd_ = -1;
}

void LineFile::fail(int error) {
    if (fd_ == STDOUT_FILENO && error == EPIPE)
        readerGone_ = true;
    error_ = Problem("cannot write " + name_ + ": " + std::strerror(error), error);
}
