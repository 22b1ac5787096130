/*
 * Has Graphviz's dot render a dot file as SVG into a temporary file beside the target. The program
 * is found on the PATH, and its standard streams are tied to /dev/null. Once dot exits with status
 * 0 and the file ends in </svg>, the picture replaces the target.
 */
#include "output/graphviz/Dot.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Files.h"
#include "platform/Replacement.h"

extern char** environ;

namespace {

bool endsWithSvg(const std::string& path) {
    std::string text;
    // A picture that cannot be read back is not whole, whatever the reason.
    if (readWholeFile(path, text))
        return false;
    const auto end = text.find_last_not_of(" \n\r\t");
    // Trailing whitespace is skipped, so "…</svg>\n" passes. The check end >= 5 keeps end - 5 from
    // wrapping on a text shorter than the tag.
    return end != std::string::npos && end >= 5 && text.compare(end - 5, 6, "</svg>") == 0;
}

}  // namespace

bool dotOnPath() {
    return !programOnPath("dot").empty();
}

Problem drawDotAsSvg(const std::string& dotFile, const std::string& svgPath) {
    const std::string program = programOnPath("dot");
    if (program.empty())
        return "cannot draw " + svgPath + ": dot is not on the PATH";
    Replacement picture = Replacement::beside(svgPath, ".svg");
    if (picture.fd() < 0)
        return picture.error().text();
    std::vector<std::string> words{"dot", "-Tsvg", "-o", picture.temporary(), dotFile};
    // posix_spawn takes mutable char pointers, so they point into words, which outlives the spawn.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return "cannot start dot: " + std::string(std::strerror(spawned));
    int status = 0;
    // A wait cut short by a signal is retried, so dot's exit status is not lost.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "cannot draw " + svgPath + ": dot failed";
    if (!endsWithSvg(picture.temporary()))
        return "cannot write " + svgPath + ": dot left the picture incomplete";
    const Problem committed = picture.commit();
    return committed ? "cannot write " + svgPath + ": " + committed.text() : "";
}
