#pragma once

#include "platform/Replacement.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "output/gnuplot/PlotRows.h"
#include "output/gnuplot/PlotScale.h"
#include "run/Outcome.h"

struct Sample;

enum class PlotFormat { unknown, png, svg };

// The format a plot path asks for by its extension (.png or .svg, in any letter case).
PlotFormat plotFormatFor(const std::string& path);

// Whether the population axis is logarithmic: forced, or chosen when the plotted counts
// span more than two decades. Counts of zero have no place on such an axis and are left
// out of it; without any count above zero the axis stays linear.
bool useLogScale(PlotScale scale, long long smallestPositive, long long largest);

// The width in pixels of a run's population plot.
constexpr int pictureWidth = 1000;

// The lines of a gnuplot script that choose the terminal: pictureWidth x 600 on white.
std::string plotTerminal(PlotFormat format);
// The same with a canvas of width x height pixels, for pictures that grow with their panels.
std::string plotTerminal(PlotFormat format, int width, int height);

// The gnuplot script of the population plot: living humans, living zombies, dead humans
// awaiting rising and the size of the list over time, with a title, axes, a legend and,
// when a side won, a line at that time. It names no file and holds no text from outside:
// gnuplot reads the output name, the data file and the title from its arguments ARG1,
// ARG2 and ARG3 (`gnuplot -c script output data title`).
std::string plotScript(PlotFormat format, bool logScale, const Outcome& outcome, double lastTime);

// The gnuplot program, found on PATH as a shell would find it.
bool gnuplotOnPath();

// Has gnuplot draw a picture by script (`gnuplot -c script picture args...`, so ARG1 is the
// picture and ARG2... are args) into a temporary file beside path, checks that it is
// complete (a PNG ends with its IEND chunk, an SVG with </svg>, which also gets the title)
// and renames it onto path. Empty on success, else one line; no temporary file is left.
std::string drawWithGnuplot(const std::string& path, const std::string& script,
                            const std::vector<std::string>& args, const std::string& title,
                            const std::atomic<bool>* stop, AtLink atLink = AtLink::follow);

// One run's population plot. The rows are thinned to the picture's width as they come
// (PlotRows.h), so memory does not grow with their number, nor gnuplot's work; draw() writes
// them to a data file beside the picture and has gnuplot draw the picture into a
// temporary file beside it, checks that the picture is complete (a PNG ends with its IEND
// chunk, an SVG with </svg>) and renames it onto the path. Whatever fails, the path is the
// complete new picture or as it was, and every temporary file is gone.
class PopulationPlot {
public:
    PopulationPlot(const std::string& path, PlotScale scale);
    ~PopulationPlot();
    PopulationPlot(const PopulationPlot&) = delete;
    PopulationPlot& operator=(const PopulationPlot&) = delete;

    // False when the data file cannot be written; draw() then says why.
    bool addRow(const Sample& sample);

    // Returns an empty string on success, else one line. A raised stop flag ends gnuplot
    // and the drawing.
    std::string draw(const std::string& title, const Outcome& outcome, double lastTime,
                     const std::atomic<bool>* stop);

private:
    void removeTemporaryFiles();
    bool writeRows();

    std::string path_;
    PlotScale scale_;
    std::string dataPath_;
    std::FILE* data_ = nullptr;
    std::string error_;
    long long smallestPositive_ = 0;
    long long largest_ = 0;
    PlotRows rows_;
};
