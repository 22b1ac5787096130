#include "output/gnuplot/EpidemicPlot.h"

#include <algorithm>
#include <cmath>

#include "epidemic/Epidemic.h"
#include "epidemic/Reproduction.h"
#include "output/NumberText.h"
#include "output/gnuplot/Gnuplot.h"
#include "output/gnuplot/PictureParts.h"

namespace {

// A value gnuplot takes as missing where there is none.
std::string valueOrMissing(double value) {
    return std::isnan(value) ? "?" : number(value);
}

// The data gnuplot reads, in four blocks: the curve's bins, the living, the generations and R
// over time.
void writeData(DataFile& data, const EpidemicMeasures& m, const ReproductionOverTime& overTime,
               const std::vector<LivingPoint>& living) {
    const double binSeconds = overTime.binSeconds;
    data.block();
    data.line("# bin_middle infections risings zombie_deaths");
    for (const CurveBin& bin : m.curve) {
        data.line(number(bin.start + binSeconds / 2) + " " + std::to_string(bin.infections) + " " +
                  std::to_string(bin.risings) + " " + std::to_string(bin.zombieDeaths));
    }
    if (m.curve.empty())
        data.line("0 0 0 0");
    data.block();
    data.line("# time living_humans living_zombies");
    for (const LivingPoint& point : living) {
        data.line(number(point.time) + " " + std::to_string(point.humans) + " " +
                  std::to_string(point.zombies));
    }
    data.block();
    data.line("# generation r zombies open");
    for (std::size_t g = 0; g < m.generations.size(); ++g) {
        const Generation& generation = m.generations[g];
        data.line(std::to_string(g) + " " + number(generation.r()) + " " +
                  std::to_string(generation.zombies) + " " + std::to_string(generation.open));
    }
    data.block();
    data.line("# window_end r_mean r_lower r_upper rc rc_open");
    for (const ReproductionWindow& w : overTime.windows) {
        data.line(number(w.end) + " " + valueOrMissing(w.cori.mean) + " " +
                  valueOrMissing(w.cori.lower) + " " + valueOrMissing(w.cori.upper) + " " +
                  valueOrMissing(w.caseR) + " " + std::to_string(w.casesOpen));
    }
    if (overTime.windows.empty())
        data.line("0 ? ? ? ? 0");
}

// Which of R over time's series have a value anywhere: gnuplot refuses a plot of a series
// that has none (a run too short for any window, or without a case in one).
struct RSeriesDrawn {
    bool cori = false;
    bool closedCases = false;
    bool openCases = false;
};

RSeriesDrawn rSeriesDrawn(const ReproductionOverTime& overTime) {
    RSeriesDrawn drawn;
    for (const ReproductionWindow& w : overTime.windows) {
        drawn.cori = drawn.cori || !std::isnan(w.cori.mean);
        drawn.closedCases = drawn.closedCases || (!std::isnan(w.caseR) && w.casesOpen == 0);
        drawn.openCases = drawn.openCases || (!std::isnan(w.caseR) && w.casesOpen > 0);
    }
    return drawn;
}

// The R over time panel's plot command: the series that have values, and the line at R = 1,
// which keeps the panel's axes when none has.
std::string rOverTimePlot(const RSeriesDrawn& drawn) {
    std::string plot = "plot ";
    if (drawn.cori) {
        plot += "ARG2 index 3 using 1:3:4 with filledcurves linecolor rgb " + purple.quoted() +
                " title \"Cori's R(t), 95% credible\", \\\n"
                "     ARG2 index 3 using 1:2 with lines linewidth 2 linecolor rgb " +
                purple.quoted() + " title \"Cori's R(t), mean\", \\\n     ";
    }
    if (drawn.closedCases) {
        plot += "ARG2 index 3 using 1:($6 == 0 ? $5 : NaN) with points pointtype 7 pointsize 0.5 "
                "linecolor rgb " +
                orange.quoted() + " title 'R_c(t) of the tree', \\\n     ";
    }
    if (drawn.openCases) {
        plot += "ARG2 index 3 using 1:($6 > 0 ? $5 : NaN) with points pointtype 6 pointsize 0.5 "
                "linecolor rgb " +
                orange.quoted() + " title 'R_c(t), cases open: a lower bound', \\\n     ";
    }
    return plot + "1 with lines dashtype 2 linecolor rgb " + darkGrey.quoted() +
           (drawn.cori || drawn.closedCases || drawn.openCases
                ? " title 'R = 1'\n"
                : " title 'R = 1 (no window gives an R over time)'\n");
}

// The R over time panel spans the run as the curve above does, to endSeconds.
std::string scriptOf(PlotFormat format, double binSeconds, int windowBins, double endSeconds,
                     std::size_t generations, const RSeriesDrawn& drawn) {
    return plotTerminal(format, pictureWidth, 1300) +
           "set output ARG1\n"
           "set datafile missing '?'\n"
           "set multiplot layout 3,1 title ARG3 noenhanced\n"
           "set grid\n"
           "set key outside right top vertical box\n"
           "set xlabel 'simulated time (s)'\n"
           "set ylabel 'events per bin of " +
           number(binSeconds) +
           " s'\n"
           "set y2label 'living'\n"
           "set ytics nomirror\n"
           "set y2tics\n"
           "set yrange [0:*]\n"
           "set y2range [0:*]\n"
           "set offsets 0, 0, graph 0.1, 0\n"
           "plot ARG2 index 0 using 1:2 with impulses linewidth 3 linecolor rgb " +
           deadColour.quoted() +
           " title 'infections', \\\n"
           "     ARG2 index 0 using 1:($3 > 0 ? $3 : NaN) with points pointtype 7 pointsize 0.6 "
           "linecolor rgb " +
           purple.quoted() +
           " title 'risings', \\\n"
           "     ARG2 index 0 using 1:($4 > 0 ? $4 : NaN) with points pointtype 5 pointsize 0.6 "
           "linecolor rgb " +
           darkGrey.quoted() +
           " title 'zombie deaths', \\\n"
           "     ARG2 index 1 using 1:2 axes x1y2 with lines linewidth 2 linecolor rgb " +
           humansColour.quoted() +
           " title 'living humans', \\\n"
           "     ARG2 index 1 using 1:3 axes x1y2 with lines linewidth 2 linecolor rgb " +
           zombiesColour.quoted() +
           " title 'living zombies'\n"
           "unset y2tics\n"
           "unset y2label\n"
           "set ylabel 'R over windows of " +
           number(windowBins * binSeconds) +
           " s'\n"
           "set xlabel 'simulated time (s), at the end of each window'\n"
           "set xrange [0:" +
           number(endSeconds) +
           "]\n"
           "set key outside right top vertical box\n"
           "set offsets 0, 0, graph 0.1, 0\n"
           "set style fill transparent solid 0.3 noborder\n" +
           rOverTimePlot(drawn) +
           "set xlabel 'generation (0: the starting zombies)'\n"
           "set ylabel 'R: infections per zombie'\n"
           "set xtics 1\n"
           "set key inside top right\n"
           "set style fill solid 0.6 border -1\n"
           "set xrange [-0.5:" +
           std::to_string(generations) +
           " - 0.5]\n"
           "set offsets 0, 0, graph 0.15, 0\n"
           "set boxwidth 0.6\n"
           "plot ARG2 index 2 using 1:2 with boxes linecolor rgb " +
           orange.quoted() +
           " title 'R (open zombies counted as so far: a lower bound)', \\\n"
           "     ARG2 index 2 using 1:2:(sprintf('%d zombies, %d open', $3, $4)) with labels "
           "offset 0,1 notitle\n"
           "unset multiplot\n"
           "set output\n";
}

}  // namespace

Problem drawEpidemicPlot(const std::string& path, const EpidemicMeasures& measures,
                         const ReproductionOverTime& overTime,
                         const std::vector<LivingPoint>& living, const std::string& title,
                         const std::atomic<bool>* stop) {
    DataFile data(path);
    writeData(data, measures, overTime, living);
    const Problem problem = data.close();
    if (problem)
        return "cannot write " + path + ": " + problem.text();
    // A run that ends at its start still gets an axis of one bin.
    const double end = !overTime.windows.empty() ? overTime.windows.back().end
                       : !living.empty()         ? living.back().time
                                                 : 0.0;
    return drawWithGnuplot(path,
                           scriptOf(plotFormatFor(path), overTime.binSeconds, overTime.windowBins,
                                    std::max(end, overTime.binSeconds),
                                    measures.generations.size(), rSeriesDrawn(overTime)),
                           {data.path(), title}, title, stop);
}
