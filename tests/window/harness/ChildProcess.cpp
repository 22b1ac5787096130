#include "tests/window/harness/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// Variables named in the overrides replace ours; the rest of our environment is passed on.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& overrides) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string& o : overrides)
            replaced |= o.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced)
            merged.push_back(text);
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

std::string ExitStatus::describe() const {
    if (exited)
        return "exit status " + std::to_string(code);
    return std::string("killed by signal ") + std::to_string(signal) + " (" + strsignal(signal) +
           ")";
}

ChildProcess::ChildProcess(const Options& options) : outputFile_(options.outputFile) {
    // Everything the child needs is prepared before fork: after it, only async-signal-safe calls.
    std::vector<std::string> argv = options.argv;
    std::vector<std::string> env = mergedEnvironment(options.environment);
    std::vector<char*> argvPointers = pointers(argv);
    std::vector<char*> envPointers = pointers(env);
    const int output =
        open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (output < 0)
        throw std::runtime_error("cannot create " + options.outputFile);
    const pid_t parent = getpid();

    pid_ = fork();
    if (pid_ < 0) {
        close(output);
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        setpgid(0, 0);
        // Die with the test process, even when it is killed outright by a timeout.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        if (options.inheritedFd >= 0)
            fcntl(options.inheritedFd, F_SETFD, 0);
        execve(argvPointers[0], argvPointers.data(), envPointers.data());
        _exit(127);
    }
    setpgid(pid_, pid_);  // also here, so that stop() finds the group whichever side runs first
    close(output);
}

ChildProcess::~ChildProcess() {
    stop();
}

void ChildProcess::reap(int status) {
    ExitStatus s;
    s.exited = WIFEXITED(status);
    s.code = s.exited ? WEXITSTATUS(status) : 0;
    s.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    status_ = s;
}

bool ChildProcess::running() {
    if (status_)
        return false;
    // Peek without reaping: while the child is an unreaped zombie its process group id cannot
    // be reused, so stop() may still signal the group safely.
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid_) {
        ExitStatus s;
        s.exited = info.si_code == CLD_EXITED;
        s.code = s.exited ? info.si_status : 0;
        s.signal = s.exited ? 0 : info.si_status;
        status_ = s;
    }
    return !status_;
}

std::optional<ExitStatus> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
}

void ChildProcess::stop() {
    if (pid_ <= 0 || reaped_)
        return;
    if (running()) {
        kill(-pid_, SIGTERM);
        waitForExit(std::chrono::seconds(3));
    }
    // Whatever is left of the group (a lingering child, or helpers it spawned) goes now.
    kill(-pid_, SIGKILL);
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_ && !status_)
        reap(status);
    reaped_ = true;
}

std::string ChildProcess::output() const {
    std::ifstream in(outputFile_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
