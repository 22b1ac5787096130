#include "tools/sim/OutputPaths.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "experiment/FolderNames.h"
#include "platform/Files.h"
#include "tools/sim/OutputRegistry.h"
#include "tools/sim/SimOptions.h"

namespace {

// What makes two outputs one file: the device and inode of a file that exists, else the
// resolved directory and the name in it, after the links that lead there, dangling or not.
std::string identityOf(const std::string& path, int linksLeft = 40) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
        return "inode " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    }
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    if (length > 0 && linksLeft > 0) {
        const std::string to(target, static_cast<std::size_t>(length));
        return identityOf(to[0] == '/' ? to : directoryOf(path) + "/" + to, linksLeft - 1);
    }
    std::string dir;
    // A folder that cannot be resolved is named as given: the identity is only compared.
    if (resolvedPath(directoryOf(path), dir))
        dir = directoryOf(path);
    return "path " + dir + "/" + baseNameOf(path);
}

// Why path may not be a single run's output beside the experiment in dir: it is the folder
// itself, or one of the files the experiment keeps there (its record, tables and what a kill
// leaves of them, summary, pictures, its runs' hidden rows), which the output would replace
// or collide with. Empty when it is neither.
std::string experimentFileProblem(const std::string& path, const std::string& dir) {
    if (dir.empty())
        return "";
    const std::string folder = identityOf(dir);
    if (identityOf(path) == folder)
        return "is the folder of --out " + dir;
    const std::string target = finalTarget(path);
    if (identityOf(directoryOf(target)) != folder)
        return "";
    std::string name = baseNameOf(target);
    const std::string partial = ".partial";
    if (name.size() > partial.size() &&
        name.compare(name.size() - partial.size(), partial.size(), partial) == 0)
        name.resize(name.size() - partial.size());
    for (const std::string& own : experimentFileNames()) {
        if (name == own)
            return "is one of the files of the experiment in --out " + dir;
    }
    for (const std::string& prefix : runRowsFilePrefixes()) {
        if (name.rfind(prefix, 0) == 0)
            return "is one of the files of the experiment in --out " + dir;
    }
    if (name.rfind(".resumed-", 0) == 0)
        return "is one of the files of the experiment in --out " + dir;
    return "";
}

}  // namespace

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

bool namesStandardOutput(const std::string& path) {
    for (const char* name : {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        if (path == name)
            return true;
    }
    // A device is left alone unless it is standard output's terminal: /dev/null is as much
    // standard output's file as anyone's.
    struct stat named;
    struct stat out;
    if (path.empty() || ::stat(path.c_str(), &named) != 0 || ::fstat(STDOUT_FILENO, &out) != 0 ||
        named.st_dev != out.st_dev || named.st_ino != out.st_ino)
        return false;
    return S_ISREG(named.st_mode) || S_ISFIFO(named.st_mode) || S_ISSOCK(named.st_mode) ||
           (S_ISCHR(named.st_mode) && ::isatty(STDOUT_FILENO) != 0);
}

std::string resumePathFor(const Options& options, std::uint32_t seed) {
    return expandSeed(options.resumePattern, seed);
}

std::string takeStandardOutput(Options& options) {
    std::string taker;  // the output that has standard output, as given
    for (OutputRequest& output : options.outputs) {
        const bool standard = output.pattern.empty() || namesStandardOutput(output.pattern);
        if (!standard)
            continue;
        const std::string option = optionOf(*output.entry);
        // Standard output's CSV may not have been asked for: it is the default.
        const std::string given = output.pattern.empty()
                                      ? "the " + output.entry->onStandardOutput +
                                            " on standard output"
                                      : option + " " + output.pattern;
        if (!streamsAt(*output.entry, output.pattern))
            return given + " is standard output, and " + option +
                   " is made whole beside its name and renamed over it: give it a file's name";
        if (!taker.empty())
            return taker + " and " + given +
                   " are both standard output, which takes one output; give one a file's name";
        taker = given;
        output.pattern.clear();
    }
    return "";
}

namespace {

// Every output is written beside its name first, under a longer one that its folder must
// take too; found out before the run rather than once it is over.
std::string nameTooLong(const std::string& path) {
    const std::string target = finalTarget(path);
    const long most = ::pathconf(directoryOf(target).c_str(), _PC_NAME_MAX);
    if (most <= 0 || baseNameOf(target).size() + besideNameExtra <= static_cast<std::size_t>(most))
        return "";
    return "the name is too long: it is written beside itself first, under a name " +
           std::to_string(besideNameExtra) + " characters longer, and its folder takes at most " +
           std::to_string(most);
}

}  // namespace

std::string whyNotWritable(const std::string& path) {
    if (path.empty())
        return "empty file name";
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return "is a directory";
        if (::access(path.c_str(), W_OK) != 0)
            return std::strerror(errno);
        // A file is replaced by one made beside it, which its folder must allow.
        const std::string dir = directoryOf(finalTarget(path));
        if (S_ISREG(info.st_mode) && ::access(dir.c_str(), W_OK | X_OK) != 0)
            return "cannot make a file in " + dir + ": " + std::strerror(errno);
        return "";
    }
    if (errno != ENOENT && errno != ENOTDIR)
        return std::strerror(errno);

    const std::string dir = directoryOf(path);
    if (::stat(dir.c_str(), &info) != 0)
        return "no directory " + dir;
    if (!S_ISDIR(info.st_mode))
        return dir + " is not a directory";
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return std::strerror(errno);
    const std::string base = baseNameOf(path);
    if (base.empty() || base == "." || base == "..")
        return "is a directory";
    return "";
}

std::string experimentFolderProblem(const std::string& dir) {
    if (dir.empty())
        return "";
    struct stat info;
    if (::stat(dir.c_str(), &info) != 0) {
        const std::string why = whyNotWritable(dir);
        return why.empty() ? "" : "--out: cannot make " + dir + ": " + why;
    }
    if (!S_ISDIR(info.st_mode))
        return "--out " + dir + " is not a directory";
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return "--out: cannot write in " + dir + ": " + std::strerror(errno);
    return "";
}

std::string firstOutputProblem(const Options& options) {
    const std::string folder = experimentFolderProblem(options.outDir);
    if (!folder.empty())
        return folder;
    struct Claim {
        std::string option;
        std::string path;
    };
    std::unordered_map<std::string, Claim> claimed;
    std::unordered_map<std::string, std::uint32_t> resumed;  // the seed whose input it is
    for (long long i = 0; i < options.experiment.runs && !options.resumePattern.empty(); ++i) {
        const auto seed = static_cast<std::uint32_t>(options.experiment.base.seed + i);
        resumed.emplace(identityOf(resumePathFor(options, seed)), seed);
    }
    for (long long i = 0; i < options.experiment.runs; ++i) {
        const auto seed = static_cast<std::uint32_t>(options.experiment.base.seed + i);
        for (const OutputRequest& output : options.outputs) {
            if (output.pattern.empty())
                continue;
            const std::string option = optionOf(*output.entry);
            for (const std::string& path : filesOf(*output.entry, pathOf(output, seed))) {
                const std::string own = experimentFileProblem(path, options.outDir);
                if (!own.empty())
                    return option + " " + path + " " + own;
                std::string why = nameTooLong(path);
                if (why.empty())
                    why = whyNotWritable(path);
                if (why.empty() && !streamsAt(*output.entry, path) &&
                    !replaceableByRename(finalTarget(path)))
                    why = "not a regular file (a device, a pipe or a socket); " + option +
                          " makes its file whole beside the name and renames it over the name";
                if (!why.empty())
                    return option + ": cannot write " + path + ": " + why;
                const std::string identity = identityOf(path);
                const auto input = resumed.find(identity);
                if (input != resumed.end() &&
                    (!output.entry->savesState || input->second != seed)) {
                    return option + " " + path + " would replace the state that --resume reads";
                }
                const auto [earlier, fresh] = claimed.emplace(identity, Claim{option, path});
                if (!fresh) {
                    return earlier->second.option + " " + earlier->second.path + " and " + option +
                           " " + path + " are the same file";
                }
            }
        }
    }
    return "";
}
