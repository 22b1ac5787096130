#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// How a child process ended.
struct ExitStatus {
    bool exited = false;  // returned from main or called exit(); otherwise killed by a signal
    int code = 0;         // exit status when exited
    int signal = 0;       // terminating signal otherwise

    bool cleanExit() const { return exited && code == 0; }
    std::string describe() const;
};

// A program started by the harness. Its stdout and stderr go to a file, its environment is
// ours plus a few overrides, and it lives in its own process group so that stopping it also
// stops anything it spawned (Xvfb starts xkbcomp). It is killed when this object goes away,
// and also when the test process dies, so no run leaves strays behind.
class ChildProcess {
public:
    struct Options {
        std::vector<std::string> argv;
        std::vector<std::string> environment;  // "NAME=value" entries added to ours
        std::string outputFile;                // receives stdout and stderr
        int inheritedFd = -1;                  // one descriptor the child keeps open
    };

    explicit ChildProcess(const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();

    // The exit status, or nothing if the process still runs after the timeout.
    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout);

    // Asks the process group to end, then kills it if it lingers; reaps the child.
    void stop();

    // Everything the child wrote so far.
    std::string output() const;

private:
    void reap(int status);

    pid_t pid_ = -1;
    std::string outputFile_;
    std::optional<ExitStatus> status_;
    bool reaped_ = false;
};
