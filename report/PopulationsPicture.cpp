// populations.png/.svg: a panel of the living over time per setting, on shared axes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/Statistics.h"
#include "experiment/TableSchemas.h"
#include "output/Table.h"
#include "output/gnuplot/PictureParts.h"
#include "output/gnuplot/Plot.h"
#include "report/EnsemblePlots.h"
#include "report/PictureAxes.h"

PanelGrid panelGridOf(const RunPlan& plan, long long panels) {
    PanelGrid grid;
    panels = std::max(1LL, panels);
    const std::vector<std::size_t> varied = variedAxes(plan);
    const auto lastCount =
        varied.empty() ? 0LL : static_cast<long long>(plan.axes()[varied.back()].values.size());
    long long columns = 0;
    if (varied.size() >= 2 && panels == plan.settings() && lastCount <= 6) {
        columns = lastCount;
    } else {
        // About half again as wide as tall, then as few columns as the rows need.
        columns = std::min(
            6LL, static_cast<long long>(std::ceil(std::sqrt(1.5 * static_cast<double>(panels)))));
        columns =
            (panels + (panels + columns - 1) / columns - 1) / ((panels + columns - 1) / columns);
    }
    const long long rows = (panels + columns - 1) / columns;
    grid.columns = static_cast<int>(columns);
    grid.rows = static_cast<int>(rows);
    if (panels > 1) {
        grid.width = std::max(pictureWidth, 100 + 320 * grid.columns);
        grid.height =
            static_cast<int>(std::min<long long>(largestCanvas, std::max(600LL, 120 + 250 * rows)));
    }
    return grid;
}

namespace {

// What the panels of populations draw: a block of rows per setting in the data file, and
// the extent of the counts and times, for axes that every panel shares.
struct Panels {
    std::vector<std::string> titles;
    long long smallestPositive = 0;
    long long largest = 0;
    double highestDrawn = 0.0;
    double lastTime = 0.0;
};

// Reads series.csv into a block of the data file per setting (at most mostPanels): the time,
// then the 10%, median and 90% of the living humans and of the living zombies.
Panels readPanels(const std::string& dir, const RunPlan& plan, DataFile& data) {
    TableReader in(dir + "/series.csv", seriesSchema(plan));
    Panels panels;
    // One setting's rows by their place in each run (the runs of a setting share their times).
    long long setting = -1, run = -1;
    std::size_t place = 0;
    std::vector<double> times;
    std::vector<std::vector<double>> humans, zombies;
    const auto flush = [&] {
        if (setting < 0)
            return;
        data.block();
        panels.titles.push_back(plan.settings() > 1 ? seriesName(plan, setting, plan.axes().size())
                                                    : describeSetting(plan, setting));
        for (std::size_t k = 0; k < times.size(); ++k) {
            std::sort(humans[k].begin(), humans[k].end());
            std::sort(zombies[k].begin(), zombies[k].end());
            std::vector<double> row{times[k]};
            for (const std::vector<double>* counts : {&humans[k], &zombies[k]}) {
                for (double p : {0.1, 0.5, 0.9}) {
                    const double q = quantileOfSorted(*counts, p);
                    row.push_back(q);
                    panels.highestDrawn = std::max(panels.highestDrawn, q);
                }
            }
            panels.lastTime = std::max(panels.lastTime, times[k]);
            data.row(row);
        }
        times.clear();
        humans.clear();
        zombies.clear();
    };
    for (std::string line; !in.problem() && in.next(line);) {
        const TableRow fields(in.schema(), line);
        const auto number = [&](const char* column) {
            return std::strtod(fields[column].c_str(), nullptr);
        };
        const auto thisRun = static_cast<long long>(number("run"));
        if (plan.settingOf(thisRun) != setting) {
            flush();
            if (data.blocks() == mostPanels)
                break;
            setting = plan.settingOf(thisRun);
        }
        place = thisRun == run ? place + 1 : 0;
        run = thisRun;
        if (place == times.size()) {
            times.push_back(number("time_s"));
            humans.emplace_back();
            zombies.emplace_back();
        }
        const double living[2] = {number("living_humans_gender0") + number("living_humans_gender1"),
                                  number("living_zombies")};
        humans[place].push_back(living[0]);
        zombies[place].push_back(living[1]);
        for (double count : living) {
            const auto whole = static_cast<long long>(count);
            panels.largest = std::max(panels.largest, whole);
            if (whole > 0 && (panels.smallestPositive == 0 || whole < panels.smallestPositive))
                panels.smallestPositive = whole;
        }
    }
    if (data.blocks() < mostPanels)
        flush();
    return panels;
}

// The ranges that every panel shares.
std::string panelAxes(const Panels& panels, const PanelGrid& grid, bool logScale) {
    const double lastTime = panels.lastTime;
    std::string axes = plotRange('x', 0.0, lastTime > 0.0 ? lastTime : 1.0);
    // Side by side, gnuplot's own choice of time ticks runs one panel's last into the next's
    // first: at most five steps of a round length.
    if (grid.columns > 1 && lastTime > 0.0)
        axes += "set xtics " + number(roundUp(lastTime / 5, {1.0, 2.0, 2.5, 5.0, 10.0})) + "\n";
    if (!logScale) {
        return axes + plotRange('y', 0.0,
                                roundUp(panels.highestDrawn * 1.02,
                                        {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0}));
    }
    // From the decade of the smallest count: the bands' edges below it are only
    // interpolations between a zero and a count.
    const double low =
        std::pow(10.0, std::floor(std::log10(static_cast<double>(panels.smallestPositive))));
    double high = std::pow(10.0, std::ceil(std::log10(std::max(panels.highestDrawn, 1.0))));
    if (high <= low)
        high = 10.0 * low;
    return axes + "set logscale y\n" + plotRange('y', low, high);
}

// Pixels: the title and the legend above the panels, the common axis labels beside and
// below them.
constexpr int panelsTop = 76, panelsLeft = 84, panelsRight = 24, panelsBottom = 44;

// Each setting's panel in its cell: its title above its plot, the time's ticks below.
std::string panelPlots(int count, const PanelGrid& grid, bool logScale, double lastTime) {
    // Counts of zero are left out of a logarithmic axis.
    const auto column = [logScale](int c) {
        const std::string n = std::to_string(c);
        return logScale ? "($" + n + " > 0 ? $" + n + " : NaN)" : n;
    };
    // A run of no length has one sample, which a line does not show.
    const std::string medianStyle = lastTime > 0.0 ? "lines" : "linespoints pointtype 7";
    const double cellWidth =
        static_cast<double>(grid.width - panelsLeft - panelsRight) / grid.columns;
    const double cellHeight =
        static_cast<double>(grid.height - panelsTop - panelsBottom) / grid.rows;
    const double titleRoom = std::min(24.0, cellHeight / 5),
                 ticksRoom = std::min(30.0, cellHeight / 5);
    const double gap = grid.columns > 1 ? 36.0 : 0.0;
    const auto band = [&](int p, int low, int high, const Colour& colour) {
        return "ARG2 index " + std::to_string(p) + " using 1:" + column(low) + ":" + column(high) +
               " with filledcurves fillstyle transparent solid 0.2 noborder linecolor rgb " +
               colour.quoted();
    };
    const auto median = [&](int p, int middle, const Colour& colour) {
        return "ARG2 index " + std::to_string(p) + " using 1:" + column(middle) + " with " +
               medianStyle + " linewidth 2 linecolor rgb " + colour.quoted();
    };
    std::string body;
    for (int p = 0; p < count; ++p) {
        const int row = p / grid.columns, col = p % grid.columns;
        const double x0 = panelsLeft + col * cellWidth, y0 = panelsTop + row * cellHeight;
        body += "set lmargin at screen " + at(x0, grid.width) + "\n";
        body += "set rmargin at screen " + at(x0 + cellWidth - gap, grid.width) + "\n";
        body += "set tmargin at screen " + at(grid.height - y0 - titleRoom, grid.height) + "\n";
        body += "set bmargin at screen " +
                at(grid.height - y0 - cellHeight + ticksRoom, grid.height) + "\n";
        body += "set label 1 panelTitles[" + std::to_string(p + 1) +
                "] at graph 0.5, graph 1 center offset 0, 0.75\n";
        // The counts' numbers only beside the first column: every panel has the same.
        body += col == 0 ? "set format y '% h'\n" : "set format y ''\n";
        body += "plot " + band(p, 2, 4, humansColour) + ", \\\n     " +
                band(p, 5, 7, zombiesColour) + ", \\\n     " + median(p, 3, humansColour) +
                ", \\\n     " + median(p, 6, zombiesColour) + "\n";
    }
    return body;
}

// The frame of the panels: title, legend and the axes' names, in screen coordinates.
std::string panelsFrame(const PanelGrid& grid, bool logScale) {
    const int left = panelsLeft, right = panelsRight, top = panelsTop, bottom = panelsBottom;
    return "unset label\n"
           "unset border\n"
           "unset xtics\n"
           "unset ytics\n"
           "unset grid\n"
           "unset logscale y\n"
           "set xrange [0:1]\n"
           "set yrange [0:1]\n"
           "set lmargin at screen 0\n"
           "set rmargin at screen 1\n"
           "set tmargin at screen " +
           at(grid.height - 26, grid.height) + "\n" +
           "set bmargin at screen 0\n"
           "set label 1 ARG3 at screen 0.5, screen " +
           at(grid.height - 16, grid.height) +
           " center\n"
           "set label 2 'simulated time (s)' at screen " +
           at(left + (grid.width - left - right) / 2.0, grid.width) + ", screen " +
           at(14, grid.height) +
           " center\n"
           "set label 3 '" +
           std::string(logScale ? "living (median, 10-90% of runs; logarithmic)"
                                : "living (median, 10-90% of runs)") +
           "' at screen " + at(18, grid.width) + ", screen " +
           at(bottom + (grid.height - top - bottom) / 2.0, grid.height) +
           " center rotate by 90\n"
           // Two rows, humans on the left and zombies on the right: gnuplot allows a
           // horizontal legend no more columns than its estimate of the titles' widths fits.
           "set key inside top center horizontal Left reverse samplen 3 width 2\n"
           // Key entries alone leave gnuplot without axes to set up: a plot of nothing.
           "plot NaN notitle, \\\n"
           "     keyentry with filledcurves fillstyle transparent solid 0.2 noborder "
           "linecolor rgb " +
           humansColour.quoted() +
           " title 'humans, 10-90% of runs', \\\n"
           "     keyentry with lines linewidth 2 linecolor rgb " +
           humansColour.quoted() +
           " title 'humans, median', \\\n"
           "     keyentry with filledcurves fillstyle transparent solid 0.2 noborder "
           "linecolor rgb " +
           zombiesColour.quoted() +
           " title 'zombies, 10-90% of runs', \\\n"
           "     keyentry with lines linewidth 2 linecolor rgb " +
           zombiesColour.quoted() +
           " title 'zombies, median'\n"
           "unset multiplot\n";
}

}  // namespace

Problem drawPopulations(const std::string& dir, const RunPlan& plan, PlotScale scale,
                        const std::atomic<bool>* stop) {
    DataFile data(dir + "/plot");
    const Panels panels = readPanels(dir, plan, data);
    // The panels' titles, after their blocks, for gnuplot's stats to read into an array.
    const int count = data.blocks();
    data.block();
    for (const std::string& title : panels.titles)
        data.row({}, {title});

    const bool logScale = useLogScale(scale, panels.smallestPositive, panels.largest);
    const PanelGrid grid = panelGridOf(plan, count);
    // The titles are read before the axes are set, which would filter them as points.
    std::string body = count == 0
                           ? std::string("set multiplot\n")
                           : "array panelTitles[" + std::to_string(count) + "]\n" +
                                 "stats ARG2 index " + std::to_string(count) +
                                 " using (panelTitles[int($0) + 1] = strcol(1), 0) nooutput\n" +
                                 "set multiplot\n";
    body += panelAxes(panels, grid, logScale) +
            "set grid\n"
            "set tics out nomirror\n"
            "unset key\n" +
            panelPlots(count, grid, logScale, panels.lastTime) + panelsFrame(grid, logScale);
    return drawBoth(dir, "populations", data, grid.width, grid.height, body,
                    {"Dreadmoor: living humans and zombies over the runs of " +
                     (count == mostPanels && plan.settings() > mostPanels
                          ? "the first " + std::to_string(mostPanels) + " of " +
                                std::to_string(plan.settings()) + " settings"
                          : std::string("each setting")) +
                     fixedValuesNote(plan)},
                    stop);
}
