#include "platform/Replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/Files.h"

Replacement::Replacement(std::string target, std::string temporary, int fd, Problem error)
    : target_(std::move(target)),
      temporary_(std::move(temporary)),
      fd_(fd),
      error_(std::move(error)) {}

Replacement Replacement::failed(const std::string& target, const std::string& what) {
    const int error = errno;
    Replacement none(target, "", -1, Problem(what + ": " + std::strerror(error), error));
    // For callers that say it in their own words.
    errno = error;
    return none;
}

namespace {

// Why a rename must not put a file at target: only a regular file, no file yet or a link that
// is itself replaced can be. A device, a pipe or a socket renamed over would be lost to its
// file's content (/dev/null made a regular file); a link whose file could not be named (one
// to a deleted file, as /dev/stdout can be) would be replaced rather than its file written.
std::string notReplaceable(const std::string& target, AtLink atLink) {
    struct stat named;
    if (::lstat(target.c_str(), &named) != 0 || S_ISREG(named.st_mode))
        return "";
    struct stat led;
    if (S_ISLNK(named.st_mode) && (atLink == AtLink::replace || ::stat(target.c_str(), &led) != 0))
        return "";
    if (S_ISLNK(named.st_mode))
        return "cannot write " + target + ": the file its link leads to has no name to replace";
    return "cannot write " + target +
           ": not a regular file (a device, a pipe or a socket), which a file made whole beside "
           "it must not replace";
}

}  // namespace

Replacement Replacement::beside(const std::string& path, const std::string& suffix,
                                AtLink atLink) {
    const std::string target = atLink == AtLink::follow ? finalTarget(path) : path;
    const std::string kind = notReplaceable(target, atLink);
    if (!kind.empty())
        return Replacement(target, "", -1, kind);
    std::string temporary;
    int fd = -1;
    if (createTempBeside(target, suffix, temporary, fd))
        return failed(target, "cannot write beside " + path);
    return Replacement(target, temporary, fd, "");
}

Replacement Replacement::partial(const std::string& path, AtLink atLink) {
    const std::string target = atLink == AtLink::follow ? finalTarget(path) : path;
    const std::string kind = notReplaceable(target, atLink);
    if (!kind.empty())
        return Replacement(target, "", -1, kind);
    const std::string temporary = target + ".partial";
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    if (atLink == AtLink::replace) {
        // unlink removes a link, never what it leads to; a name planted again in between
        // makes the exclusive open fail rather than write through it.
        if (::unlink(temporary.c_str()) != 0 && errno != ENOENT)
            return failed(target, "cannot write " + path);
        flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    }
    const int fd = ::open(temporary.c_str(), flags, 0666);
    if (fd < 0)
        return failed(target, "cannot write " + path);
    return Replacement(target, temporary, fd, "");
}

Replacement::Replacement(Replacement&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(other.fd_),
      error_(std::move(other.error_)) {
    other.fd_ = -1;
    other.temporary_.clear();
}

Replacement::~Replacement() {
    abandon();
}

Problem Replacement::commit() {
    if (fd_ < 0)
        return error_ ? error_ : "nothing to put in place of " + target_;
    const bool flushed = ::fsync(fd_) == 0;
    const int flushError = errno;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    Problem problem;
    if (!flushed || !closed) {
        problem = "cannot write " + temporary_ + ": " + std::strerror(flushed ? errno : flushError);
    } else if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        problem = "cannot rename " + temporary_ + " to " + target_ + ": " + std::strerror(errno);
    } else {
        temporary_.clear();
    }
    abandon();
    return problem;
}

void Replacement::abandon() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}
