// outcomes.png/.svg: the shares won against the experiment's grid, in the form its shape asks.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "analysis/Statistics.h"
#include "output/gnuplot/PictureParts.h"
#include "report/EnsemblePlots.h"
#include "report/PictureAxes.h"

namespace {

// How the runs of one setting ended.
struct SettingOutcome {
    long long setting = 0;
    long long runs = 0;
    long long humans = 0;
    long long zombies = 0;
    long long neither() const { return runs - humans - zombies; }
};

// The settings that have runs, in order; outcomes come in run order.
std::vector<SettingOutcome> settingOutcomes(const RunPlan& plan,
                                            const std::vector<RunOutcome>& outcomes) {
    std::vector<SettingOutcome> settings;
    for (const RunOutcome& outcome : outcomes) {
        const long long setting = plan.settingOf(outcome.run);
        if (settings.empty() || settings.back().setting != setting)
            settings.push_back({setting, 0, 0, 0});
        SettingOutcome& s = settings.back();
        ++s.runs;
        s.humans += outcome.winner == Winner::humans ? 1 : 0;
        s.zombies += outcome.winner == Winner::zombies ? 1 : 0;
    }
    return settings;
}

double shareOf(long long won, long long runs) {
    return static_cast<double>(won) / static_cast<double>(runs);
}

// A share with its interval: three columns.
void addShare(std::vector<double>& row, long long won, long long runs) {
    const Interval interval = wilsonInterval(won, runs);
    row.insert(row.end(), {shareOf(won, runs), interval.low, interval.high});
}

// One setting: a bar per outcome with its interval and its count above it, on a category
// axis, as a lone point on a numeric axis says nothing about that axis.
Problem drawOutcomeBars(const std::string& dir, const RunPlan& plan, const SettingOutcome& s,
                        const std::atomic<bool>* stop) {
    DataFile data(dir + "/plot");
    data.block();
    const struct {
        long long won;
        const char* name;
    } bars[] = {{s.humans, "humans won"},
                {s.zombies, "zombies won"},
                {s.neither(), "neither won (undecided or nobody left)"}};
    for (int bar = 0; bar < 3; ++bar) {
        std::vector<double> row{static_cast<double>(bar)};
        addShare(row, bars[bar].won, s.runs);
        char percent[16];
        std::snprintf(percent, sizeof percent, " (%.0f%%)", 100 * row[1]);
        data.row(row, {bars[bar].name,
                       std::to_string(bars[bar].won) + " of " + std::to_string(s.runs) + percent});
    }
    const std::string body =
        "set title ARG3\n"
        "set ylabel 'share of runs (95% Wilson interval)'\n"
        "set xrange [-0.6:2.6]\n"
        "set yrange [0:1.1]\n"
        "set ytics 0, 0.2, 1\n"
        "set xtics scale 0\n"
        "set grid ytics\n"
        "unset key\n"
        "set style fill solid 0.85 noborder\n"
        "set boxwidth 0.55\n"
        "plot ARG2 using 1:2:($1 == 0 ? " +
        humansColour.number() + " : $1 == 1 ? " + zombiesColour.number() + " : " +
        neitherColour.number() +
        "):xtic(5) with boxes linecolor rgb variable, \\\n"
        "     ARG2 using 1:2:3:4 with yerrorbars linecolor rgb '#333333' linewidth 1.5 "
        "pointtype 7 pointsize 0.6, \\\n"
        "     ARG2 using 1:4:6 with labels offset 0, 0.8\n";
    return drawBoth(dir, "outcomes", data, pictureWidth, pictureHeight, body,
                    {"Dreadmoor: outcomes of " + std::to_string(s.runs) + " runs, " +
                     describeSetting(plan, s.setting)},
                    stop);
}

// The shares against the first varied option, a series per setting of the other varied
// options, each side a colour and each series a dash pattern; the three sides of a value
// stand a little apart so that their intervals do not hide each other.
Problem drawOutcomeLines(const std::string& dir, const RunPlan& plan,
                         const std::vector<SettingOutcome>& settings,
                         const std::atomic<bool>* stop) {
    const std::size_t along = leadingAxis(plan);
    const GridAxis& axis = plan.axes()[along];
    std::map<std::string, std::vector<std::vector<double>>> series;
    std::vector<std::string> order;
    for (const SettingOutcome& s : settings) {
        const std::string name = seriesName(plan, s.setting, along);
        if (series.find(name) == series.end())
            order.push_back(name);
        std::vector<double> row{static_cast<double>(plan.valuesOf(s.setting)[along])};
        addShare(row, s.humans, s.runs);
        addShare(row, s.zombies, s.runs);
        addShare(row, s.neither(), s.runs);
        series[name].push_back(row);
    }
    DataFile data(dir + "/plot");
    writeTicks(data, axis);
    const bool named = order.size() > 1;
    for (const std::string& name : order) {
        if (named)
            data.block(name);
        else
            data.block();
        for (const std::vector<double>& row : series[name])
            data.row(row);
    }
    const std::string last = std::to_string(order.size());
    // A side is a colour and, alone, a point's shape; a series is a dash pattern and a shape.
    const auto side = [&](const char* offset, int column, const Colour& colour, int point,
                          const char* who) {
        const std::string c = std::to_string(column);
        return "     for [i=1:" + last + "] ARG2 index i using ($1" + offset + "):" + c + ":" +
               std::to_string(column + 1) + ":" + std::to_string(column + 2) +
               " with yerrorlines linewidth 2 linecolor rgb " + colour.quoted() +
               " dashtype i pointtype " + (named ? "(i - 1) % 13 + 1" : std::to_string(point)) +
               " title " +
               (named ? "('" + std::string(who) + ", '.columnhead(1))"
                      : "'" + std::string(who) + "'");
    };
    const std::string body =
        "set title ARG3\n"
        "set xlabel ARG4\n"
        "set ylabel 'share of runs (95% Wilson interval)'\n" +
        plotRange('x', -0.5, static_cast<double>(axis.values.size()) - 0.5) +
        "set yrange [-0.03:1.03]\n"
        "set ytics 0, 0.2, 1\n"
        "set grid\n" +
        // Three entries fit in a row under the plot, which keeps the width; the series'
        // entries need a column beside it.
        std::string(named ? "set key outside right top vertical box\n"
                          : "set key below center horizontal Left reverse height 1.5\n") +
        "plot ARG2 index 0 using 1:(NaN):xtic(2) notitle, \\\n" +
        side("-0.1", 2, humansColour, 7, "humans won") + ", \\\n" +
        side("", 5, zombiesColour, 5, "zombies won") + ", \\\n" +
        side("+0.1", 8, neitherColour, 9, named ? "neither won" : "neither side won") + "\n";
    // The legend grows with the series, and the canvas with it, leaving the plot its room.
    const int width = named ? 1400 : pictureWidth;
    const int height = std::min(
        largestCanvas, std::max(pictureHeight, 120 + 3 * 18 * static_cast<int>(order.size())));
    return drawBoth(
        dir, "outcomes", data, width, height, body,
        {"Dreadmoor: share of runs won against " + axisLabel(axis) + fixedValuesNote(plan),
         axisLabel(axis)},
        stop);
}

// Two varied options: a cell per setting, the first option across and the second up,
// coloured by the zombies' share and with every side's share written in it.
Problem drawOutcomeHeatMap(const std::string& dir, const RunPlan& plan,
                           const std::vector<SettingOutcome>& settings,
                           const std::atomic<bool>* stop) {
    const std::vector<std::size_t> varied = variedAxes(plan);
    const GridAxis& across = plan.axes()[varied[0]];
    const GridAxis& up = plan.axes()[varied[1]];
    DataFile data(dir + "/plot");
    writeTicks(data, across);
    writeTicks(data, up);
    data.block();
    for (const SettingOutcome& s : settings) {
        const std::vector<std::size_t> chosen = plan.valuesOf(s.setting);
        data.row({static_cast<double>(chosen[varied[0]]), static_cast<double>(chosen[varied[1]]),
                  shareOf(s.zombies, s.runs), shareOf(s.humans, s.runs),
                  shareOf(s.neither(), s.runs)});
    }
    const auto columns = static_cast<int>(across.values.size());
    const auto rows = static_cast<int>(up.values.size());
    const std::string body =
        "set title ARG3\n"
        "set xlabel ARG4\n"
        "set ylabel ARG5\n" +
        plotRange('x', -0.5, columns - 0.5) + plotRange('y', -0.5, rows - 0.5) +
        "set cbrange [0:1]\n"
        "set cblabel 'share of runs won by zombies'\n"
        "set palette defined (0 '#f7fcf5', 0.5 '#74c476', 1 '#00441b')\n"
        "set tics scale 0\n"
        "unset key\n"
        // A setting without runs (an experiment stopped early) stays grey.
        "set object 1 rectangle from graph 0, graph 0 to graph 1, graph 1 behind "
        "fillcolor rgb '#d9d9d9' fillstyle solid noborder\n"
        "plot ARG2 index 0 using 1:(NaN):xtic(2), \\\n"
        "     ARG2 index 1 using (NaN):1:ytic(2), \\\n"
        "     ARG2 index 2 using 1:2:(0.5):(0.5):3 with boxxyerror "
        "fillstyle solid 1 border linecolor rgb '#ffffff' linecolor palette, \\\n"
        "     ARG2 index 2 using 1:2:(sprintf(\"zombies %.0f%%\\nhumans %.0f%%\\nneither "
        "%.0f%%\", 100 * $3, 100 * $4, 100 * $5)):($3 > 0.6 ? 0xffffff : 0x000000) "
        "with labels textcolor rgb variable\n";
    const int width = std::min(largestCanvas, std::max(pictureWidth, 280 + 130 * columns));
    const int height = std::min(largestCanvas, std::max(pictureHeight, 160 + 66 * rows));
    return drawBoth(dir, "outcomes", data, width, height, body,
                    {"Dreadmoor: share of runs won by zombies, humans and neither, by " +
                         axisLabel(across) + " and " + axisLabel(up) + fixedValuesNote(plan),
                     axisLabel(across), axisLabel(up)},
                    stop);
}

}  // namespace

OutcomeChart outcomeChartOf(const RunPlan& plan) {
    switch (variedAxes(plan).size()) {
        case 0:
            return OutcomeChart::bars;
        case 2:
            return OutcomeChart::heatMap;
        default:
            return OutcomeChart::lines;
    }
}

Problem drawOutcomes(const std::string& dir, const RunPlan& plan,
                     const std::vector<RunOutcome>& outcomes, const std::atomic<bool>* stop) {
    const std::vector<SettingOutcome> settings = settingOutcomes(plan, outcomes);
    switch (outcomeChartOf(plan)) {
        case OutcomeChart::bars:
            if (!settings.empty())
                return drawOutcomeBars(dir, plan, settings.front(), stop);
            break;
        case OutcomeChart::heatMap:
            return drawOutcomeHeatMap(dir, plan, settings, stop);
        case OutcomeChart::lines:
            break;
    }
    return drawOutcomeLines(dir, plan, settings, stop);
}
