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

std::string saveStateFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    Replacement state = Replacement::beside(path, ".state");
    if (state.fd() < 0)
        return state.error();
    if (!writeAll(state.fd(), reinterpret_cast<const char*>(bytes.data()), bytes.size()))
        return failure("cannot write", state.temporary());
    return state.commit();
}

std::string loadStateFile(const std::string& path, std::vector<unsigned char>& bytes) {
    // Not blocking: opening a FIFO for reading would wait for a writer, forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failure("cannot open", path);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return path + " is not a file";
    }
    bytes.clear();
    // No more is read than the header says the file holds, and one byte to tell that there
    // is more: a file that lies about its size costs no memory. What is read gets room made
    // for it once, not grown by doubling.
    std::uint64_t limit = static_cast<std::uint64_t>(info.st_size);
    unsigned char header[stateHeaderBytes];
    if (::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
        std::memcmp(header, "DREADMOR", 8) == 0) {
        std::uint64_t body = 0;
        for (int i = 7; i >= 0; --i)
            body = body << 8 | header[16 + i];
        if (body < limit)
            limit = std::min(limit, stateHeaderBytes + body + stateTrailerBytes + 1);
    }
    try {
        bytes.reserve(static_cast<std::size_t>(limit));
    } catch (const std::exception&) {
        ::close(fd);
        return path + " is too large to load (" + std::to_string(limit) + " bytes)";
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const std::string problem = failure("cannot read", path);
            ::close(fd);
            return problem;
        }
        if (n == 0)
            break;
        const std::size_t room = static_cast<std::size_t>(limit) - bytes.size();
        bytes.insert(bytes.end(), buffer, buffer + std::min(static_cast<std::size_t>(n), room));
        if (bytes.size() >= limit)
            break;
    }
    ::close(fd);
    return "";
}
