#include "output/gnuplot/Gnuplot.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <thread>

#include "platform/Files.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool endsWithIgnoringCase(const std::string& text, const std::string& suffix) {
    if (text.size() < suffix.size())
        return false;
    return std::equal(suffix.begin(), suffix.end(),
                      text.end() - static_cast<std::ptrdiff_t>(suffix.size()), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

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

// Starts gnuplot with argv, its standard input from in, its output thrown away and its
// messages to messages. A picture being finished after a stop must not lose its gnuplot to
// the stop: gnuplot runs in a process group of its own, which a terminal's Ctrl-C does not
// reach, and ignores SIGINT and SIGTERM, which also drops one sent to this program's group
// before it left it; this program ends it with SIGKILL. Returns its process id, or -1 with
// errno set.
pid_t startGnuplot(const std::string& program, const std::vector<char*>& argv, int in,
                   int messages) {
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int failure[2];
    if (nowhere < 0 || ::pipe2(failure, O_CLOEXEC) != 0) {
        const int error = errno;
        if (nowhere >= 0)
            ::close(nowhere);
        errno = error;
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Between fork and exec only what is safe in the child of a threaded program.
        ::setpgid(0, 0);
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGINT, &ignore, nullptr);
        ::sigaction(SIGTERM, &ignore, nullptr);
        if (::dup2(in, STDIN_FILENO) >= 0 && ::dup2(nowhere, STDOUT_FILENO) >= 0 &&
            ::dup2(messages, STDERR_FILENO) >= 0)
            ::execv(program.c_str(), argv.data());
        const int error = errno;
        (void)!::write(failure[1], &error, sizeof error);
        ::_exit(127);
    }
    const int forkError = errno;
    ::close(nowhere);
    ::close(failure[1]);
    int error = pid < 0 ? forkError : 0;
    // The pipe closes at exec: anything read from it is why there was none.
    if (pid > 0 && ::read(failure[0], &error, sizeof error) == sizeof error)
        ::waitpid(pid, nullptr, 0);
    else if (pid > 0)
        error = 0;
    ::close(failure[0]);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return pid;
}

// Runs `gnuplot -c /dev/stdin args...` with the script on its standard input and waits for
// it, or ends it once the stop flag is raised. Empty on success, else one line.
Problem runGnuplot(const std::string& script, const std::vector<std::string>& args,
                   const std::atomic<bool>* stop) {
    File messages(std::tmpfile());
    if (!messages)
        return std::string("cannot start gnuplot: ") + std::strerror(errno);

    // Close-on-exec, so that gnuplots started at the same time by other runs do not hold
    // this pipe open and keep this gnuplot waiting for the end of its script.
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::string("cannot start gnuplot: ") + std::strerror(errno);

    std::vector<std::string> words{"gnuplot", "-c", "/dev/stdin"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    const std::string program = programOnPath("gnuplot");
    const pid_t pid =
        program.empty() ? -1 : startGnuplot(program, argv, pipeEnds[0], fileno(messages.get()));
    const int startError = program.empty() ? ENOENT : errno;
    ::close(pipeEnds[0]);
    if (pid < 0) {
        ::close(pipeEnds[1]);
        return std::string("cannot start gnuplot: ") + std::strerror(startError);
    }

    const bool written = !writeAll(pipeEnds[1], script.data(), script.size());
    ::close(pipeEnds[1]);
    int status = 0;
    bool stopped = false;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (!stopped && stop != nullptr && stop->load()) {
            ::kill(pid, SIGKILL);
            stopped = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (stopped)
        return "the drawing was stopped";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && written)
        return "";

    std::string reason = firstComplaint(messages.get());
    if (reason.empty()) {
        reason = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                   : "stopped by a signal";
    }
    return "gnuplot failed: " + reason;
}

std::string readTail(std::FILE* file, long bytes) {
    std::string tail(static_cast<std::size_t>(bytes), '\0');
    if (std::fseek(file, -bytes, SEEK_END) != 0 ||
        std::fread(&tail[0], 1, tail.size(), file) != tail.size()) {
        return "";
    }
    return tail;
}

bool isCompletePng(const std::string& path) {
    File file(std::fopen(path.c_str(), "rbe"));
    if (!file)
        return false;
    char head[8] = {};
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    return std::fread(head, 1, sizeof head, file.get()) == sizeof head &&
           std::string(head, sizeof head) == signature &&
           readTail(file.get(), 12) == std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
}

std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Copies gnuplot's SVG into a file of its own with the title in the SVG's <title>, which
// gnuplot fills with its own name, and checks that the copy is a whole SVG document.
// Empty on success, else the reason.
Problem copySvgWithTitle(const std::string& from, const std::string& title, int to) {
    File in(std::fopen(from.c_str(), "rbe"));
    if (!in)
        return std::strerror(errno);
    const std::string placeholder = "<title>Gnuplot</title>";
    std::string head(64 * 1024, '\0');
    head.resize(std::fread(&head[0], 1, head.size(), in.get()));
    const std::string::size_type at = head.find(placeholder);
    if (at != std::string::npos)
        head.replace(at, placeholder.size(), "<title>" + xmlEscaped(title) + "</title>");
    std::string last = head;
    if (const Problem problem = writeAll(to, head.data(), head.size()))
        return problem.text();
    char buffer[64 * 1024];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
        if (const Problem problem = writeAll(to, buffer, n))
            return problem.text();
        // Keep enough of the end to find the closing tag across two reads.
        last = last.substr(last.size() > 64 ? last.size() - 64 : 0) + std::string(buffer, n);
    }
    if (std::ferror(in.get()))
        return std::strerror(errno);
    const std::string::size_type end = last.find_last_not_of(" \t\r\n");
    const std::string closing = "</svg>";
    if (end == std::string::npos || end + 1 < closing.size() ||
        last.compare(end + 1 - closing.size(), closing.size(), closing) != 0) {
        return "gnuplot left the picture incomplete";
    }
    return "";
}

}  // namespace

PlotFormat plotFormatFor(const std::string& path) {
    if (endsWithIgnoringCase(path, ".png"))
        return PlotFormat::png;
    if (endsWithIgnoringCase(path, ".svg"))
        return PlotFormat::svg;
    return PlotFormat::unknown;
}

bool gnuplotOnPath() {
    return !programOnPath("gnuplot").empty();
}

Problem drawWithGnuplot(const std::string& path, const std::string& script,
                        const std::vector<std::string>& args, const std::string& title,
                        const std::atomic<bool>* stop, AtLink atLink) {
    const PlotFormat format = plotFormatFor(path);
    const std::string extension = format == PlotFormat::svg ? ".svg" : ".png";
    Replacement picture = Replacement::beside(path, extension, atLink);
    if (picture.fd() < 0)
        return picture.error().text();
    // gnuplot draws an SVG into a draft, finished in the picture with its title; a PNG is
    // final as drawn.
    std::string draft;
    if (format == PlotFormat::svg) {
        int fd = -1;
        if (const Problem problem = createTempBeside(picture.target(), extension, draft, fd))
            return "cannot write " + path + ": " + problem.text();
        ::close(fd);
    }
    // gnuplot says a full disk in words of its own, or not at all (a PNG cut short): the
    // disk is asked, so that the line names the cause rather than gnuplot.
    const auto noRoom = [&](const std::string& otherwise) {
        struct statvfs disk;
        if (::statvfs(directoryOf(picture.target()).c_str(), &disk) == 0 && disk.f_bavail == 0)
            return "cannot write " + path + ": " + std::strerror(ENOSPC);
        return otherwise;
    };
    const std::string failure = [&]() -> std::string {
        std::vector<std::string> arguments{draft.empty() ? picture.temporary() : draft};
        arguments.insert(arguments.end(), args.begin(), args.end());
        const Problem gnuplot = runGnuplot(script, arguments, stop);
        if (gnuplot)
            return noRoom("cannot draw " + path + ": " + gnuplot.text());
        if (format == PlotFormat::svg) {
            const Problem why = copySvgWithTitle(draft, title, picture.fd());
            if (why)
                return noRoom("cannot write " + path + ": " + why.text());
        } else if (!isCompletePng(picture.temporary())) {
            return noRoom("cannot write " + path + ": gnuplot left the picture incomplete");
        }
        const Problem committed = picture.commit();
        return committed ? "cannot write " + path + ": " + committed.text() : "";
    }();
    if (!draft.empty())
        ::unlink(draft.c_str());
    return failure;
}
