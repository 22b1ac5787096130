#include "state/StateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Files.h"
#include "platform/Replacement.h"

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
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failure("cannot open", path);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return path + " is not a file";
    }
    bytes.clear();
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
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return "";
}
