#include "output/gnuplot/PictureParts.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/Files.h"

namespace {

// A string column of the data file. The options' grammar keeps quotes and line breaks out
// of values, but a name must never end its quotes early, whatever it holds.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text)
        out += c == '"' || c == '\n' || c == '\r' || c == '\\' ? ' ' : c;
    return out + "\"";
}

}  // namespace

std::string plotTerminal(PlotFormat format) {
    return plotTerminal(format, pictureWidth, pictureHeight);
}

std::string plotTerminal(PlotFormat format, int width, int height) {
    const std::string size = std::to_string(width) + "," + std::to_string(height);
    if (format == PlotFormat::svg) {
        return "set terminal svg size " + size + " dynamic font 'sans,12' background '#ffffff'\n";
    }
    // pngcairo draws smooth lines; the libgd terminal is the fallback of builds without it.
    return "if (strstrt(GPVAL_TERMINALS, ' pngcairo ') > 0) {\n"
           "  set terminal pngcairo size " +
           size +
           " font 'sans,11' background '#ffffff'\n"
           "} else {\n"
           "  set terminal png size " +
           size +
           " background '#ffffff'\n"
           "}\n";
}

DataFile::DataFile(const std::string& beside) {
    int fd = -1;
    const Problem made = createTempBeside(beside, ".data", path_, fd);
    if (!made)
        file_ = ::fdopen(fd, "w");
    if (file_ != nullptr)
        return;
    error_ = made ? made.error() : errno;
    if (fd >= 0) {
        ::close(fd);
        ::unlink(path_.c_str());
    }
    // Not made: the name is only mkostemps' template, and another's file could bear it.
    path_.clear();
}

DataFile::~DataFile() {
    if (file_ != nullptr)
        std::fclose(file_);
    remove();
}

void DataFile::remove() {
    if (!path_.empty())
        ::unlink(path_.c_str());
    path_.clear();
}

void DataFile::block() {
    text_ += blocks_++ == 0 ? "" : "\n\n";
}

void DataFile::block(const std::string& name) {
    block();
    text_ += quoted(name) + "\n";
}

void DataFile::row(const std::vector<double>& values, const std::vector<std::string>& texts) {
    std::string line;
    for (double value : values)
        line += (line.empty() ? "" : " ") + number(value);
    for (const std::string& text : texts)
        line += (line.empty() ? "" : " ") + quoted(text);
    text_ += line + "\n";
}

void DataFile::line(const std::string& text) {
    text_ += text + "\n";
}

Problem DataFile::close() {
    if (file_ == nullptr)
        return std::strerror(error_ != 0 ? error_ : errno);
    const bool written = std::fputs(text_.c_str(), file_) >= 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return written && closed ? "" : std::strerror(errno);
}

// Draws both formats of a picture from one data file. The script gets the canvas's lines
// from plotTerminal and reads the picture (ARG1), the data (ARG2) and then args (ARG3...)
// from its arguments.
Problem drawBoth(const std::string& dir, const std::string& name, DataFile& data, int width,
                 int height, const std::string& scriptBody, const std::vector<std::string>& args,
                 const std::atomic<bool>* stop) {
    const Problem problem = data.close();
    if (problem)
        return "cannot write the data of " + dir + "/" + name + ": " + problem.text();
    std::vector<std::string> arguments{data.path()};
    arguments.insert(arguments.end(), args.begin(), args.end());
    for (const char* extension : {".png", ".svg"}) {
        const std::string path = dir + "/" + name + extension;
        const std::string script = plotTerminal(plotFormatFor(path), width, height) +
                                   "set termoption noenhanced\n"
                                   "set output ARG1\n" +
                                   scriptBody + "set output\n";
        // The folder's own picture: a link planted under its name is replaced, not followed.
        const Problem failure =
            drawWithGnuplot(path, script, arguments, args.front(), stop, AtLink::replace);
        if (failure)
            return failure;
    }
    return "";
}

std::string plotRange(char axis, double low, double high) {
    return std::string("set ") + axis + "range [" + number(low) + ":" + number(high) + "]\n";
}

// The fraction of the canvas at a pixel.
std::string at(double pixel, int size) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", pixel / size);
    return text;
}

// The first of steps (ascending, from 1 to 10) times value's power of ten that is at or
// above value: a round top for an axis, or a round length between ticks.
double roundUp(double value, std::initializer_list<double> steps) {
    if (value <= 0.0)
        return 1.0;
    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    for (double step : steps) {
        if (step * decade >= value * (1.0 - 1e-12))
            return step * decade;
    }
    return 10.0 * decade;
}
