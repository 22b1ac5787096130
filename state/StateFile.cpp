#include "state/StateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <exception>

#include "platform/Files.h"
#include "platform/Replacement.h"
#include "state/StateFormat.h"

namespace {

std::string failure(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

Problem saveStateFile(const std::string& path, const std::vector<unsigned char>& bytes,
                      AtLink atLink) {
    Replacement state = Replacement::beside(path, ".state", atLink);
    if (state.fd() < 0)
        return state.error();
    if (const Problem written =
            writeAll(state.fd(), reinterpret_cast<const char*>(bytes.data()), bytes.size()))
        return "cannot write " + state.temporary() + ": " + written.text();
    return state.commit();
}

Problem loadStateFile(const std::string& path, std::vector<unsigned char>& bytes) {
    // Not blocking: opening a FIFO for reading would wait for a writer, forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failure("cannot open", path);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return path + " is not a file";
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // The header first: a file that is not a state of its own size (a large file of another
    // kind, or a header that lies about the body) is read no further, and decoding refuses
    // those bytes for the reason it would refuse the whole.
    unsigned char header[stateHeaderBytes];
    ssize_t got;
    do {
        got = ::pread(fd, header, sizeof header, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        const std::string problem = failure("cannot read", path);
        ::close(fd);
        return problem;
    }
    bytes.assign(header, header + got);
    if (stateHeaderProblem(header, static_cast<std::size_t>(got), size)) {
        ::close(fd);
        return "";
    }
    // A state the machine's memory could not hold is refused before room is made for it.
    const std::uint64_t memory = static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) *
                                 static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    if (size > memory) {
        ::close(fd);
        return path + " is too large to load (" + std::to_string(size) + " bytes)";
    }
    try {
        bytes.reserve(static_cast<std::size_t>(size));
    } catch (const std::exception&) {
        ::close(fd);
        return path + " is too large to load (" + std::to_string(size) + " bytes)";
    }
    // No more than the size the header was held to: a file that grows meanwhile costs no
    // memory, and one that shrinks is found cut short by decoding.
    char buffer[1 << 16];
    while (bytes.size() < size) {
        const std::size_t room = static_cast<std::size_t>(size) - bytes.size();
        const ssize_t n = ::pread(fd, buffer, std::min(sizeof buffer, room),
                                  static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const std::string problem = failure("cannot read", path);
            ::close(fd);
            return problem;
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return "";
}
