#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

std::string directoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

Problem systemProblem() {
    const int error = errno;
    return Problem(std::strerror(error), error);
}

}  // namespace

Problem createTempBeside(const std::string& path, const std::string& suffix, std::string& tempPath,
                         int& fd) {
    const std::string dir = directoryOf(path);
    tempPath = (path.find('/') == std::string::npos ? "" : dir + "/") + "." + baseNameOf(path) +
               ".XXXXXX" + suffix;
    fd = ::mkostemps(&tempPath[0], static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0)
        return systemProblem();
    // mkostemps makes the file private; a picture is for everyone to read.
    ::fchmod(fd, 0644);
    return {};
}

Problem writeAll(int fd, const char* data, std::size_t size, const std::atomic<bool>* stop) {
    std::size_t done = 0;
    while (done < size) {
        if (stop != nullptr) {
            pollfd room = {fd, POLLOUT, 0};
            if (stop->load()) {
                errno = EINTR;
                return systemProblem();
            }
            if (::poll(&room, 1, 100) == 0)
                continue;
        }
        const ssize_t n = ::write(fd, data + done, size - done);
        // A descriptor that never blocks (the only way a write can be given up, as the
        // signal that sets stop may reach another thread) says so when it has no room.
        if (n < 0 && (errno == EINTR || (stop != nullptr && errno == EAGAIN)))
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return systemProblem();
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

Problem readWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "cannot be opened";
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    if (in.bad())
        return "cannot be read";
    return {};
}

namespace {

Problem readRegular(const std::string& path, std::size_t maxBytes, int flags, std::string& text) {
    // Not blocking: opening a FIFO for reading would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags);
    if (fd < 0 && errno == ELOOP && (flags & O_NOFOLLOW) != 0)
        return "is a symbolic link, not a file of its own";
    if (fd < 0)
        return std::string("cannot be opened: ") + std::strerror(errno);
    struct stat info {};
    std::string problem;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        problem = "is not a regular file";
    else if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        problem = "is larger than " + std::to_string(maxBytes) + " bytes";
    text.clear();
    char buffer[1 << 16];
    while (problem.empty()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            problem = std::string("cannot be read: ") + std::strerror(errno);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > maxBytes)
            problem = "is larger than " + std::to_string(maxBytes) + " bytes";
    }
    ::close(fd);
    return problem;
}

}  // namespace

Problem readRegularFile(const std::string& path, std::size_t maxBytes, std::string& text) {
    return readRegular(path, maxBytes, 0, text);
}

Problem readOwnFile(const std::string& path, std::string& text) {
    return readRegular(path, text.max_size(), O_NOFOLLOW, text);
}

std::string finalTarget(const std::string& path) {
    struct stat info;
    std::string resolved;
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && !resolvedPath(path, resolved))
        return resolved;
    return path;
}

bool replaceableByRename(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

Problem resolvedPath(const std::string& path, std::string& resolved) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        return systemProblem();
    resolved = real.get();
    return {};
}

std::string programOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return "";
    std::istringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        struct stat info;
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void removeEntriesIn(const std::string& dir,
                     const std::function<bool(const std::string& name)>& chosen) {
    DIR* folder = ::opendir(dir.c_str());
    if (folder == nullptr)
        return;
    while (const dirent* entry = ::readdir(folder)) {
        if (chosen(std::string(entry->d_name)))
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}
