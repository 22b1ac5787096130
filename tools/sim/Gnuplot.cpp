#include "tools/sim/Gnuplot.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

extern char** environ;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TempFile = std::unique_ptr<std::FILE, FileCloser>;

// The first line of gnuplot's messages that names an error, or else its last line.
std::string firstComplaint(std::FILE* messages) {
    std::fflush(messages);
    std::rewind(messages);
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, messages)) > 0)
        text.append(buffer, n);
    std::istringstream lines(text);
    std::string line;
    std::string last;
    while (std::getline(lines, line)) {
        if (line.find_first_not_of(" \t^") == std::string::npos)
            continue;
        if (line.find("line ") != std::string::npos || line.find("rror") != std::string::npos) {
            return line;
        }
        last = line;
    }
    return last;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool gnuplotOnPath() {
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return false;
    std::istringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty())
            dir = ".";
        const std::string candidate = dir + "/gnuplot";
        struct stat info;
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

std::string runGnuplot(const std::string& script) {
    TempFile messages(std::tmpfile());
    if (!messages)
        return std::string("cannot start gnuplot: ") + std::strerror(errno);

    // Close-on-exec, so that gnuplots started at the same time by other runs do not hold
    // this pipe open and keep this gnuplot waiting for the end of its script.
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return std::string("cannot start gnuplot: ") + std::strerror(errno);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fileno(messages.get()), STDERR_FILENO);
    char name[] = "gnuplot";
    char* argv[] = {name, nullptr};
    pid_t pid = 0;
    const int spawnError = ::posix_spawnp(&pid, name, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[0]);
    if (spawnError != 0) {
        ::close(pipeEnds[1]);
        return std::string("cannot start gnuplot: ") + std::strerror(spawnError);
    }

    const bool written = writeAll(pipeEnds[1], script);
    ::close(pipeEnds[1]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && written)
        return "";

    std::string reason = firstComplaint(messages.get());
    if (reason.empty()) {
        reason = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                   : "stopped by a signal";
    }
    return "gnuplot failed: " + reason;
}
