#pragma once

#include <string>
#include <vector>

// Runs the dreadmoor-sim executable as a user would and keeps what it printed.
struct ToolRun {
    int exitStatus = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs the tool in workDir with the arguments; path, when given, replaces PATH.
ToolRun runTool(const std::vector<std::string>& args, const std::string& workDir,
                const std::string* path = nullptr);

// Starts the tool in the background; returns its process id.
int startTool(const std::vector<std::string>& args, const std::string& workDir);

std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
std::vector<std::string> filesIn(const std::string& dir);
std::vector<std::string> linesOf(const std::string& text);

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
