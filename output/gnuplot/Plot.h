#pragma once

#include <atomic>
#include <string>

#include "output/gnuplot/Gnuplot.h"
#include "output/gnuplot/PictureParts.h"
#include "output/gnuplot/PlotRows.h"
#include "output/gnuplot/PlotScale.h"
#include "platform/Problem.h"
#include "run/Outcome.h"

struct Sample;

// Whether the population axis is logarithmic: forced, or chosen when the plotted counts
// span more than two decades. Counts of zero have no place on such an axis and are left
// out of it; without any count above zero the axis stays linear.
bool useLogScale(PlotScale scale, long long smallestPositive, long long largest);

// The gnuplot script of the population plot: living humans, living zombies, dead humans
// awaiting rising and the size of the list over time, with a title, axes, a legend and,
// when a side won, a line at that time. It names no file and holds no text from outside:
// gnuplot reads the output name, the data file and the title from its arguments ARG1,
// ARG2 and ARG3 (`gnuplot -c script output data title`).
std::string plotScript(PlotFormat format, bool logScale, const Outcome& outcome, double lastTime);

// One run's population plot. The rows are thinned to the picture's width as they come
// (PlotRows.h), so memory does not grow with their number, nor gnuplot's work; draw() writes
// them to a data file beside the picture (made when the plot is, so that a folder it cannot
// be written in shows at the first row) and has gnuplot draw the picture
// (drawWithGnuplot). Whatever fails, the path is the complete new picture or as it was, and
// every temporary file is gone.
class PopulationPlot {
public:
    PopulationPlot(const std::string& path, PlotScale scale);

    // False when the data file cannot be written; draw() then says why.
    bool addRow(const Sample& sample);

    // Returns none on success, else one line. A raised stop flag ends gnuplot
    // and the drawing.
    Problem draw(const std::string& title, const Outcome& outcome, double lastTime,
                 const std::atomic<bool>* stop);

private:
    std::string path_;
    PlotScale scale_;
    DataFile data_;
    long long smallestPositive_ = 0;
    long long largest_ = 0;
    PlotRows rows_;
};
