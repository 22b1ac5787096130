#pragma once

#include <atomic>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "output/NumberText.h"
#include "output/gnuplot/Gnuplot.h"
#include "platform/Problem.h"

// What every picture shares: its size and colours, the terminal, the data file gnuplot reads,
// the drawing of both formats, and the texts of ranges and places.

// The canvas of a picture that does not grow with what it shows, in pixels.
constexpr int pictureWidth = 1000;
constexpr int pictureHeight = 600;

// Cairo draws no canvas much past 32767 pixels a side; a heat map of hundreds of values or a
// legend of thousands of series gets smaller cells or lines instead of failing.
constexpr int largestCanvas = 30000;

// The lines of a gnuplot script that choose the terminal: pictureWidth x pictureHeight on
// white.
std::string plotTerminal(PlotFormat format);
// The same with a canvas of width x height pixels, for pictures that grow with their panels.
std::string plotTerminal(PlotFormat format, int width, int height);

// The data file that gnuplot reads a picture's numbers from, made beside it (named after
// beside, with .data) and removed when done: gnuplot's blocks, each of lines of numbers and
// quoted names.
class DataFile {
public:
    explicit DataFile(const std::string& beside);
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Starts a block (gnuplot's index), whose first line names it when a name is given
    // (gnuplot's columnhead(1)).
    void block();
    void block(const std::string& name);
    // A line of numbers, then of strings.
    void row(const std::vector<double>& values, const std::vector<std::string>& texts = {});
    // A line as it is written.
    void line(const std::string& text);
    int blocks() const { return blocks_; }
    // Whether the file could be made; close() says why not.
    bool made() const { return file_ != nullptr; }

    // Writes the blocks out; none when written, else the reason.
    Problem close();
    // Removes the file now rather than when done with.
    void remove();
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    int error_ = 0;  // why it could not be made
    std::string text_;
    int blocks_ = 0;
};

// Draws both formats of a picture from one data file. The script gets the canvas's lines
// from plotTerminal and reads the picture (ARG1), the data (ARG2) and then args (ARG3...)
// from its arguments.
Problem drawBoth(const std::string& dir, const std::string& name, DataFile& data, int width,
                 int height, const std::string& scriptBody, const std::vector<std::string>& args,
                 const std::atomic<bool>* stop);

std::string plotRange(char axis, double low, double high);

// The fraction of the canvas at a pixel.
std::string at(double pixel, int size);

// The first of steps (ascending, from 1 to 10) times value's power of ten that is at or
// above value: a round top for an axis, or a round length between ticks.
double roundUp(double value, std::initializer_list<double> steps);

// A colour as gnuplot's scripts name it: quoted after rgb ('#1f5fbf'), or as a number where
// a column chooses it (0x1f5fbf).
struct Colour {
    const char* hex;  // six digits
    std::string quoted() const { return std::string("'#") + hex + "'"; }
    std::string number() const { return std::string("0x") + hex; }
};

// The pictures' colours, each declared here once.
constexpr Colour blue{"1f5fbf"}, green{"2ca02c"}, red{"d62728"}, grey{"7f7f7f"}, darkGrey{"555555"},
    purple{"9467bd"}, orange{"ff7f0e"};
// The sides', the same in every picture: the humans, the zombies, the runs that neither side
// won, and the dead awaiting rising (and the infections that make them).
constexpr Colour humansColour = blue, zombiesColour = green, neitherColour = grey, deadColour = red;
