#pragma once

#include <atomic>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "output/NumberText.h"

// What the experiment's pictures (EnsemblePlots.h) share: the data file gnuplot reads, the
// drawing of both formats, and the texts of ranges and places.

// A data file of gnuplot blocks beside the pictures, removed when done.
class DataFile {
public:
    explicit DataFile(const std::string& dir);
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Starts a block (gnuplot's index), whose first line names it when a name is given
    // (gnuplot's columnhead(1)).
    void block();
    void block(const std::string& name);
    // A line of numbers, then of strings.
    void row(const std::vector<double>& values, const std::vector<std::string>& texts = {});
    int blocks() const { return blocks_; }

    // Writes the blocks out; empty when written, else the reason.
    std::string close();
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    std::string text_;
    int blocks_ = 0;
};

// Cairo draws no canvas much past 32767 pixels a side; a heat map of hundreds of values or a
// legend of thousands of series gets smaller cells or lines instead of failing.
constexpr int largestCanvas = 30000;

// Draws both formats of a picture from one data file. The script gets the canvas's lines
// from plotTerminal and reads the picture (ARG1), the data (ARG2) and then args (ARG3...)
// from its arguments.
std::string drawBoth(const std::string& dir, const std::string& name, DataFile& data, int width,
                     int height, const std::string& scriptBody,
                     const std::vector<std::string>& args, const std::atomic<bool>* stop);

std::string plotRange(char axis, double low, double high);

// The fraction of the canvas at a pixel.
std::string at(double pixel, int size);

// The first of steps (ascending, from 1 to 10) times value's power of ten that is at or
// above value: a round top for an axis, or a round length between ticks.
double roundUp(double value, std::initializer_list<double> steps);

// The sides' colours, the same in every picture.
constexpr const char* humansColour = "'#1f5fbf'";
constexpr const char* zombiesColour = "'#2ca02c'";
constexpr const char* neitherColour = "'#7f7f7f'";
