#pragma once

#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

// Runs the dreadmoor-sim executable as a user would and keeps what it printed.
struct ToolRun {
    int exitStatus = -1;  // -1 when it did not exit normally
    int signal = 0;       // the signal that ended it, if one did
    std::string out;
    std::string err;
    long maxResidentKiB = 0;  // the peak memory of the tool and what it waited for
};

// How the tool is started, beyond its arguments and folder.
struct ToolSetup {
    const std::string* path = nullptr;  // replaces PATH when given
    std::string stdoutFile;             // standard output goes there instead of run.out
    int stdoutFd = -1;                  // or onto this descriptor (a pipe's end)
    // Called with the tool's process id while it runs, before it is waited for.
    std::function<void(int pid)> whileRunning;
};

ToolRun runTool(const std::vector<std::string>& args, const std::string& workDir,
                const ToolSetup& setup = {});

// Starts the tool in the background with nothing captured; returns its process id.
int startTool(const std::vector<std::string>& args, const std::string& workDir,
              const std::string* path = nullptr);

// Waits for a tool started with startTool; exitStatus and signal say how it ended.
ToolRun waitForTool(int pid);

std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
std::vector<std::string> filesIn(const std::string& dir);
std::vector<std::string> linesOf(const std::string& text);
void writeFile(const std::string& path, const std::string& text, int mode = 0644);

// Polls until the condition holds or about ten seconds have passed; returns the condition.
bool eventually(const std::function<bool()>& condition);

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
