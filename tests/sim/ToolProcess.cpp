/*
 * Launches the simulator executable as a child process for end-to-end tests and records how it
 * ended. spawn builds the argument and environment lists and starts the child in a new process
 * group, with standard input from /dev/null and its output redirected. runTool and startTool wrap
 * the resulting pid in a RunningTool, whose wait reaps the child and whose destructor kills the
 * whole group. runTool keeps the captured streams in a ScratchDir and reads them back after the
 * wait. The remaining helpers read, write, list and split files and text for assertions.
 */
#include "tests/sim/ToolProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// Copies the current environment for the child. Given a path, each entry that starts with exactly
// "PATH=" is dropped and one "PATH=<path>" is appended, so an entry such as "MANPATH=..."
// survives. Given null, the environment is copied unchanged.
std::vector<std::string> environmentWith(const std::string* path) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (path != nullptr && std::string(*e).rfind("PATH=", 0) == 0)
            continue;
        env.emplace_back(*e);
    }
    if (path != nullptr)
        env.push_back("PATH=" + *path);
    return env;
}

// Builds the null-terminated char* array that posix_spawn takes. The pointers point into the
// strings themselves, so the string vector must stay alive and unchanged until the spawn has
// returned.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings)
        out.push_back(&s[0]);
    out.push_back(nullptr);
    return out;
}

// The tool gets its own path as argv[0] and args after it. Standard output goes to outFd when that
// is 0 or more, and to outFile otherwise. File actions run in the order they were added, so
// relative outFile and errFile paths are opened against the test's directory before the chdir into
// workDir.
int spawn(const std::vector<std::string>& args, const std::string& workDir,
          const std::string& outFile, int outFd, const std::string& errFile,
          const std::string* path) {
    std::vector<std::string> argv{DREADMOOR_SIM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = environmentWith(path);
    std::vector<char*> argvPointers = pointersTo(argv);
    std::vector<char*> envPointers = pointersTo(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Process group 0 makes the child the leader of a new group whose id is its pid. That is what
    // lets RunningTool reach the tool, and every descendant still in the group, with kill(-pid).
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, DREADMOOR_SIM, &actions, &attributes, argvPointers.data(),
                                  envPointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " DREADMOOR_SIM);
    return pid;
}

}  // namespace

// Locals are destroyed in reverse order. If whileRunning throws, the RunningTool first kills and
// reaps the group, then the reader closes its end, and then the scratch folder holding the streams
// is removed.
ToolRun runTool(const std::vector<std::string>& args, const std::string& workDir,
                const ToolSetup& setup) {
    // The captured streams live outside workDir, so that they never count as its output.
    ScratchDir streams;
    const std::string out = setup.stdoutFile.empty() ? streams / "out" : setup.stdoutFile;
    int pipeEnds[2] = {-1, -1};
    // Close-on-exec: the tool gets the write end as its standard output and nothing else.
    if (setup.stdoutToPipe && ::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    StdoutReader reader(pipeEnds[0]);
    RunningTool tool(spawn(args, workDir, out, pipeEnds[1], streams / "err", setup.path));
    // The parent's copy of the write end must be closed here. The pipe reports end of file only
    // once every write end is closed, so without this readSome would block forever.
    if (pipeEnds[1] >= 0)
        ::close(pipeEnds[1]);
    if (setup.whileRunning)
        setup.whileRunning(tool.pid(), setup.stdoutToPipe ? &reader : nullptr);
    ToolRun run = tool.wait();
    if (setup.stdoutFile.empty() && !setup.stdoutToPipe)
        run.out = readFile(streams / "out");
    run.err = readFile(streams / "err");
    return run;
}

// Blocks in a single read of up to 4096 bytes. End of file, a read error and a closed reader all
// return false, so a loop on readSome stops once the tool and everything sharing its output have
// closed the pipe.
bool StdoutReader::readSome(std::string& text) {
    char buffer[4096];
    const ssize_t n = fd_ < 0 ? 0 : ::read(fd_, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    text.append(buffer, static_cast<std::size_t>(n));
    return true;
}

void StdoutReader::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

RunningTool startTool(const std::vector<std::string>& args, const std::string& workDir,
                      const std::string* path) {
    return RunningTool(spawn(args, workDir, "/dev/null", -1, "/dev/null", path));
}

// The group is killed even after a wait, because reaping the tool leaves any workers it started
// still running in its group. wait is called here only if the test did not call it, so the killed
// tool is still reaped.
RunningTool::~RunningTool() {
    ::kill(-pid_, SIGKILL);
    if (!waited_)
        wait();
}

ToolRun RunningTool::wait() {
    int status = 0;
    struct rusage usage = {};
    while (::wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    waited_ = true;
    ToolRun run;
    // Example: a tool that calls exit(2) gives exitStatus 2 and signal 0; one ended by SIGKILL
    // gives exitStatus -1 and signal SIGKILL.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.maxResidentKiB = usage.ru_maxrss;
    return run;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text, int mode) {
    // The temporary stream is flushed and closed at the end of this statement, so chmod acts on
    // the complete file. chmod sets the mode exactly, ignoring the umask.
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), static_cast<mode_t>(mode));
}

bool eventually(const std::function<bool()>& condition, std::chrono::seconds within) {
    // One try per 10 ms: the default 10 s gives 1000 tries plus the final check, and a zero wait
    // gives only the final check. Time spent inside condition comes on top of this.
    const long long tries = std::chrono::milliseconds(within).count() / 10;
    for (long long tried = 0; tried < tries; ++tried) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// "a\n\nb\n" gives "a", "" and "b": there is no empty line after the final newline, and an empty
// text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Splits at every comma, with no quoting: "a,,b" gives "a", "" and "b", "a," gives "a" and "", and
// an empty row gives one empty field.
std::vector<std::string> fieldsOf(const std::string& row) {
    std::vector<std::string> fields;
    std::string::size_type from = 0;
    for (auto at = row.find(','); at != std::string::npos; at = row.find(',', from)) {
        fields.push_back(row.substr(from, at - from));
        from = at + 1;
    }
    fields.push_back(row.substr(from));
    return fields;
}

ScratchDir::ScratchDir() {
    std::string pattern = ::testing::TempDir() + "/dreadmoor-sim-XXXXXX";
    if (::mkdtemp(&pattern[0]) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
