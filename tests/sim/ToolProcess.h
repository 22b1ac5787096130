#pragma once

#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// A command line's arguments, and two of them joined: a test's common options and a case's.
using Args = std::vector<std::string>;
inline Args operator+(Args a, const Args& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Runs the dreadmoor-sim executable as a user would and keeps what it printed.
struct ToolRun {
    int exitStatus = -1;  // -1 when it did not exit normally
    int signal = 0;       // the signal that ended it, if one did
    std::string out;
    std::string err;
    long maxResidentKiB = 0;  // the peak memory of the tool and what it waited for
};

// The test's end of a pipe that the tool's standard output goes into. The tool holds no read
// end of its own, so closing this one is a reader going away.
class StdoutReader {
public:
    explicit StdoutReader(int fd) : fd_(fd) {}
    ~StdoutReader() { close(); }
    StdoutReader(const StdoutReader&) = delete;
    StdoutReader& operator=(const StdoutReader&) = delete;

    // Appends what the tool has written, waiting for some; false once it writes no more.
    bool readSome(std::string& text);
    void close();

private:
    int fd_;
};

// How the tool is started, beyond its arguments and folder.
struct ToolSetup {
    const std::string* path = nullptr;  // replaces PATH when given
    std::string stdoutFile;             // standard output goes there instead of run.out
    bool stdoutToPipe = false;          // or into a pipe that whileRunning reads
    // Called with the tool's process id while it runs, before it is waited for; the reader
    // is given when stdoutToPipe is set.
    std::function<void(int pid, StdoutReader* reader)> whileRunning;
};

ToolRun runTool(const std::vector<std::string>& args, const std::string& workDir,
                const ToolSetup& setup = {});

// The tool started in the background, in a process group of its own. What is still running
// of it when this goes away (the tool, its workers, a gnuplot) is killed, so that a failed
// test leaves nothing behind.
class RunningTool {
public:
    explicit RunningTool(int pid) : pid_(pid) {}
    ~RunningTool();
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    int pid() const { return pid_; }
    // Waits for the tool to end; exitStatus and signal say how it ended.
    ToolRun wait();

private:
    int pid_;
    bool waited_ = false;
};

// Starts the tool in the background with nothing captured.
RunningTool startTool(const std::vector<std::string>& args, const std::string& workDir,
                      const std::string* path = nullptr);

std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
std::vector<std::string> filesIn(const std::string& dir);
std::vector<std::string> linesOf(const std::string& text);
// The comma-separated fields of a CSV row.
std::vector<std::string> fieldsOf(const std::string& row);
void writeFile(const std::string& path, const std::string& text, int mode = 0644);

// Polls until the condition holds or about `within` has passed; returns the condition.
bool eventually(const std::function<bool()>& condition,
                std::chrono::seconds within = std::chrono::seconds(10));

// A fresh directory for one test, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
