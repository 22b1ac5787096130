/*
 * Draws one run's population plot. addRow feeds each sample's four counts to PlotRows, which thins
 * them to the picture's width, and tracks the smallest count above zero and the largest count.
 * draw writes the kept rows into the DataFile and closes it. It then picks the axis scale from
 * those two counts, builds the script and has gnuplot draw it, with the data path as ARG2 and the
 * title as ARG3. Once draw has closed the data file, it removes it on every path.
 */
#include "output/gnuplot/Plot.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "output/gnuplot/PictureParts.h"
#include "platform/Files.h"
#include "run/Simulation.h"

namespace {

// The line at the time a side won, labelled on the side of it where there is room.
std::string outcomeMarker(const Outcome& outcome, double lastTime) {
    // A run still undecided gets no line and no label.
    if (outcome.winner == Winner::undecided)
        return "";
    // When nobody is left the label reads "nobody left at …" with no " won"; otherwise it names
    // the winner and adds " won".
    const char* what = outcome.winner == Winner::nobody ? "nobody left" : nullptr;
    char text[400];
    // The label goes left of the line, right-aligned, once the win falls past 60% of the run: with
    // lastTime 10, a win at 7 puts it left, a win at 3 puts it right.
    std::snprintf(text, sizeof text,
                  "set arrow 1 from %.17g, graph 0 to %.17g, graph 1 nohead "
                  "linewidth 1.5 dashtype 3 linecolor rgb '#000000'\n"
                  "set label 1 '%s%s at %.3f s' at %.17g, graph 0.96 %s front\n",
                  outcome.time, outcome.time, what != nullptr ? what : winnerName(outcome.winner),
                  what != nullptr ? "" : " won", outcome.time, outcome.time,
                  outcome.time > 0.6 * lastTime ? "right offset character -0.7, 0"
                                                : "left offset character 0.7, 0");
    return text;
}

}  // namespace

// A forced log axis still needs some count above zero. Under automatic, a smallest count of 3 and
// a largest of 400 gives 400 > 300, so the axis is logarithmic.
bool useLogScale(PlotScale scale, long long smallestPositive, long long largest) {
    if (smallestPositive <= 0 || scale == PlotScale::linear)
        return false;
    return scale == PlotScale::log || largest > 100 * smallestPositive;
}

std::string plotScript(PlotFormat format, bool logScale, const Outcome& outcome, double lastTime) {
    std::string script = plotTerminal(format);
    script +=
        "set output ARG1\n"
        "set title ARG3 noenhanced\n"
        "set xlabel 'simulated time (s)'\n"
        "set key outside right top vertical box\n"
        "set grid\n"
        "set autoscale xfix\n";
    // Counts of zero are left out of a logarithmic axis: a line breaks where one falls to 0.
    std::string count[4] = {"2", "3", "4", "5"};
    // Column references become expressions that turn a zero into NaN, which gnuplot leaves
    // undrawn.
    if (logScale) {
        script += "set ylabel 'agents (logarithmic)'\nset logscale y\n";
        for (std::string& column : count)
            column = "($" + column + " > 0 ? $" + column + " : NaN)";
    } else {
        // Starts the axis at 0 and leaves 5% of the graph as room above the highest line.
        script += "set ylabel 'agents'\nset yrange [0:*]\nset offsets 0, 0, graph 0.05, 0\n";
    }
    // A run of no length has a single sample; give its axis some width to draw on.
    if (lastTime <= 0.0)
        script += "set xrange [0:1]\n";
    script += outcomeMarker(outcome, lastTime);
    // Columns 2 to 5 are humans, zombies, dead awaiting rising and the list's size, in the order
    // that addRow stores them and draw prints them.
    script += "plot ARG2 using 1:" + count[0] + " with lines linewidth 2 linecolor rgb " +
              humansColour.quoted() + " title 'living humans', \\\n     ARG2 using 1:" + count[1] +
              " with lines linewidth 2 linecolor rgb " + zombiesColour.quoted() +
              " title 'living zombies', \\\n     ARG2 using 1:" + count[2] +
              " with lines linewidth 2 linecolor rgb " + deadColour.quoted() +
              " title 'dead, awaiting rising', \\\n     ARG2 using 1:" + count[3] +
              " with lines linewidth 1 dashtype 2 linecolor rgb " + darkGrey.quoted() +
              " title 'agents in the list'\n"
              "set output\n";
    return script;
}

// The data file is made here, not in draw, so a folder that cannot be written in fails at the
// first addRow.
PopulationPlot::PopulationPlot(const std::string& path, PlotScale scale)
    : path_(path), scale_(scale), data_(finalTarget(path)), rows_(pictureWidth) {}

bool PopulationPlot::addRow(const Sample& sample) {
    if (!data_.made())
        return false;
    const PopulationCounts& c = sample.counts;
    const long long counts[] = {c.livingHumansTotal(), c.livingZombies, c.deadAwaitingRising,
                                c.agents};
    // All four counts, the list's size included, share one axis, so all of them set its span.
    for (long long count : counts) {
        largest_ = std::max(largest_, count);
        if (count > 0 && (smallestPositive_ == 0 || count < smallestPositive_))
            smallestPositive_ = count;
    }
    PlotRows::Row row;
    row.time = sample.time;
    std::copy(std::begin(counts), std::end(counts), row.counts);
    rows_.add(row);
    return true;
}

Problem PopulationPlot::draw(const std::string& title, const Outcome& outcome, double lastTime,
                             const std::atomic<bool>* stop) {
    for (const PlotRows::Row& row : rows_.rows()) {
        char line[160];
        std::snprintf(line, sizeof line, "%.6f %lld %lld %lld %lld", row.time, row.counts[0],
                      row.counts[1], row.counts[2], row.counts[3]);
        data_.line(line);
    }
    const Problem problem = data_.close();
    if (problem) {
        data_.remove();
        return "cannot write the data of " + path_ + ": " + problem.text();
    }
    const std::string script = plotScript(
        plotFormatFor(path_), useLogScale(scale_, smallestPositive_, largest_), outcome, lastTime);
    // The title goes both to the script as ARG3 and to drawWithGnuplot, which puts it into an SVG.
    const Problem failure = drawWithGnuplot(path_, script, {data_.path(), title}, title, stop);
    // The data file goes whether gnuplot succeeded or not.
    data_.remove();
    return failure;
}
