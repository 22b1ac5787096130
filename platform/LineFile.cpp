#include "platform/LineFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Files.h"

LineFile::LineFile(const std::string& path, const std::atomic<bool>* stop)
    : name_(path.empty() ? "standard output" : path), stop_(stop) {
    if (path.empty()) {
        fd_ = STDOUT_FILENO;
        return;
    }
    std::string open = path;
    if (replaceableByRename(finalTarget(path))) {
        target_ = finalTarget(path);
        partial_ = target_ + ".partial";
        open = partial_;
    }
    fd_ = ::open(open.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        fail(errno);
        target_.clear();
        return;
    }
    owned_ = true;
}

LineFile::~LineFile() {
    finish();
}

bool LineFile::writeFirstLine(const std::string& line) {
    if (writeLine(line))
        return true;
    // Not even the header: no file at all rather than an empty one.
    if (owned_) {
        ::close(fd_);
        owned_ = false;
        fd_ = -1;
        if (!partial_.empty())
            ::unlink(partial_.c_str());
        target_.clear();
    }
    return false;
}

bool LineFile::writeLine(const std::string& line) {
    if (fd_ < 0 || !error_.empty())
        return false;
    // A file on disk takes a row at once; only a pipe or a device can keep one waiting.
    if (!writeAll(fd_, line.data(), line.size(), partial_.empty() ? stop_ : nullptr)) {
        const int error = errno;
        // Cut back to the last whole line; a pipe or device cannot be, and needs not be.
        if (!partial_.empty() && ::ftruncate(fd_, whole_) == 0)
            ::lseek(fd_, whole_, SEEK_SET);
        fail(error);
        return false;
    }
    whole_ += static_cast<long long>(line.size());
    return true;
}

bool LineFile::finish() {
    if (owned_) {
        owned_ = false;
        if (::close(fd_) != 0 && error_.empty())
            fail(errno);
        fd_ = -1;
    }
    if (target_.empty())
        return error_.empty();
    const std::string target = target_;
    target_.clear();
    if (std::rename(partial_.c_str(), target.c_str()) != 0) {
        const int error = errno;
        if (error_.empty())
            error_ = "cannot rename " + partial_ + " to " + target + ": " + std::strerror(error);
        return false;
    }
    return error_.empty();
}

void LineFile::fail(int error) {
    if (fd_ == STDOUT_FILENO && error == EPIPE)
        readerGone_ = true;
    error_ = "cannot write " + name_ + ": " + std::strerror(error);
}
