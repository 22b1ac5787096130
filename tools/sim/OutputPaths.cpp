#include "tools/sim/OutputPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool hasSeedField(const std::string& pattern) {
    return pattern.find(seedField) != std::string::npos;
}

std::string expandSeed(const std::string& pattern, std::uint32_t seed) {
    const std::string field = seedField;
    const std::string value = std::to_string(seed);
    std::string out;
    std::string::size_type from = 0;
    for (std::string::size_type at = pattern.find(field); at != std::string::npos;
         at = pattern.find(field, from)) {
        out.append(pattern, from, at - from);
        out += value;
        from = at + field.size();
    }
    out.append(pattern, from, std::string::npos);
    return out;
}

std::string whyNotWritable(const std::string& path) {
    if (path.empty())
        return "empty file name";
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return "is a directory";
        if (::access(path.c_str(), W_OK) != 0)
            return std::strerror(errno);
        return "";
    }
    if (errno != ENOENT && errno != ENOTDIR)
        return std::strerror(errno);

    const std::string::size_type slash = path.rfind('/');
    const std::string dir =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    if (::stat(dir.c_str(), &info) != 0)
        return "no directory " + dir;
    if (!S_ISDIR(info.st_mode))
        return dir + " is not a directory";
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return std::strerror(errno);
    if (slash == path.size() - 1)
        return "is a directory";
    return "";
}
