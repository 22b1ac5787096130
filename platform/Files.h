#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

#include "platform/Problem.h"

// Writing files so that a stop, a full disk or a reader that goes away never leaves half an
// output under its real name: outputs are written under a temporary name beside their target
// and renamed onto it when whole. And reading back what was written.

// The folder of a path ("." for a bare name) and its last part.
std::string directoryOf(const std::string& path);
// Whether a name ends in that extension (or any other ending).
bool endsWith(const std::string& text, const std::string& end);
std::string baseNameOf(const std::string& path);

// A fresh temporary file beside path, named after it with the suffix: ".NAME.XXXXXX.SUFFIX".
// Sets its descriptor (close-on-exec, mode 0644) and tempPath; the system's reason and errno
// when it cannot be made.
Problem createTempBeside(const std::string& path, const std::string& suffix, std::string& tempPath,
                         int& fd);
// The most characters that a file written beside NAME adds to it: ".NAME.XXXXXX.state" from
// createTempBeside with the longest suffix its callers give, or "NAME.partial".
constexpr std::size_t besideNameExtra = 14;

// Writes all of data, resuming after interrupted and partial writes; else the system's reason,
// with its errno. With a stop flag, it waits for room in a pipe or device no longer than until
// the flag is raised (EINTR then): a reader that has stopped reading does not hold up a stop.
Problem writeAll(int fd, const char* data, std::size_t size,
                 const std::atomic<bool>* stop = nullptr);

// The whole content of a file into text; the reason, in words that follow the path, when it
// cannot be opened or read.
Problem readWholeFile(const std::string& path, std::string& text);

// The whole content of a regular file of at most maxBytes into text, for input that someone
// else may have put there: a pipe, a device or a folder is refused before anything blocks,
// and a file too large before it is read. The reason, in words that follow the path, or an
// none.
Problem readRegularFile(const std::string& path, std::size_t maxBytes, std::string& text);

// As readRegularFile, of any size, but a symbolic link under the name is refused too: for a
// file in a folder the program owns that only the program itself should have made.
Problem readOwnFile(const std::string& path, std::string& text);

// The file that writing to path replaces: the target of a symbolic link, else path itself.
// Outputs are written beside it under a temporary name and renamed onto it.
std::string finalTarget(const std::string& path);

// Whether path names a regular file or nothing yet: only those can be replaced by a rename.
// Devices and pipes (/dev/null, /dev/stdout, a FIFO) are written in place.
bool replaceableByRename(const std::string& path);

// The path with every link and ./.. resolved, of a file that exists; the system's reason when
// it cannot be.
Problem resolvedPath(const std::string& path, std::string& resolved);

// Where a program is on the PATH, as the shell would find it (an empty entry is the current
// folder); empty when it is not there.
std::string programOnPath(const std::string& name);

// Removes the entries of a folder whose names chosen picks: what a kill left of the files a
// program writes there. A folder that cannot be read is left as it is.
void removeEntriesIn(const std::string& dir,
                     const std::function<bool(const std::string& name)>& chosen);
