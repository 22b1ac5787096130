#include "tests/window/harness/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Reads the display number that Xvfb writes to -displayfd once it is ready for clients.
std::string readDisplayNumber(int fd, int timeoutMs) {
    std::string text;
    pollfd p{fd, POLLIN, 0};
    while (text.find('\n') == std::string::npos && poll(&p, 1, timeoutMs) > 0) {
        char buffer[32];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? std::string() : text.substr(0, end);
}

}  // namespace

VirtualDisplay::VirtualDisplay(const std::string& scratchDirectory, OpenGl openGl) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    ChildProcess::Options options;
    // -noreset keeps the server as it is when its last client leaves; GLX is on by default
    // and requested anyway, since the program under test needs it.
    options.argv = {"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]),
                    "-screen",       "0",          "1280x1024x24",
                    openGl == OpenGl::with ? "+extension" : "-extension",
                    "GLX",           "-nolisten",
                    "tcp",           "-noreset"};
    options.outputFile = scratchDirectory + "/xvfb.log";
    options.inheritedFd = fds[1];
    server_ = std::make_unique<ChildProcess>(options);
    close(fds[1]);
    const std::string number = readDisplayNumber(fds[0], 20000);
    close(fds[0]);
    if (number.empty()) {
        throw std::runtime_error("Xvfb did not start:\n" + server_->output());
    }
    name_ = ":" + number;
}
