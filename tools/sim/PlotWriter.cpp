#include "tools/sim/PlotWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/sim/Gnuplot.h"
#include "tools/sim/PlotScript.h"

std::string writePopulationPlot(const std::vector<Sample>& samples, const std::string& path,
                                const std::string& title) {
    const PlotFormat format = plotFormatFor(path);
    if (format == PlotFormat::unknown)
        return "cannot draw " + path + ": not .png or .svg";

    const std::string::size_type slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = dir + "." + base + ".XXXXXX";
    const int fd = ::mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0)
        return "cannot write " + path + ": " + std::strerror(errno);
    // mkostemp makes the file private; a picture is for everyone to read.
    ::fchmod(fd, 0644);
    ::close(fd);

    const std::string failure = runGnuplot(plotScript(samples, format, temp, title));
    if (!failure.empty()) {
        ::unlink(temp.c_str());
        return "cannot draw " + path + ": " + failure;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(temp.c_str());
        return "cannot write " + path + ": " + reason;
    }
    return "";
}
