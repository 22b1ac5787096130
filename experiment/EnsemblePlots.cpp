#include "experiment/EnsemblePlots.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>

#include "platform/Files.h"
#include "output/gnuplot/Plot.h"
#include "experiment/Statistics.h"
#include "experiment/TableSchemas.h"

namespace {

// The options that take several values, in the order given.
std::vector<std::size_t> variedAxes(const RunPlan& plan) {
    std::vector<std::size_t> varied;
    for (std::size_t a = 0; a < plan.axes().size(); ++a) {
        if (plan.axes()[a].values.size() > 1)
            varied.push_back(a);
    }
    return varied;
}

// The axis a picture runs along: the first that takes several values, else the first.
std::size_t leadingAxis(const RunPlan& plan) {
    const std::vector<std::size_t> varied = variedAxes(plan);
    return varied.empty() ? 0 : varied.front();
}

// A setting's values of the axes that vary, but the one left out: a series' name.
std::string seriesName(const RunPlan& plan, long long setting, std::size_t leftOut) {
    const std::vector<std::size_t> chosen = plan.valuesOf(setting);
    std::string name;
    for (std::size_t a = 0; a < plan.axes().size(); ++a) {
        const GridAxis& axis = plan.axes()[a];
        if (a == leftOut || axis.values.size() < 2)
            continue;
        name += (name.empty() ? "" : ", ") + std::string(axis.parameter->name) + " " +
                axis.values[chosen[a]].text;
    }
    return name.empty() ? "all runs" : name;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// A string column of the data file. The options' grammar keeps quotes and line breaks out
// of values, but a name must never end its quotes early, whatever it holds.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text)
        out += c == '"' || c == '\n' || c == '\r' || c == '\\' ? ' ' : c;
    return out + "\"";
}

// A data file of gnuplot blocks beside the pictures, removed when done.
class DataFile {
public:
    explicit DataFile(const std::string& dir) {
        const int fd = createTempBeside(dir + "/plot", ".data", path_);
        if (fd >= 0)
            file_ = ::fdopen(fd, "w");
        if (fd >= 0 && file_ == nullptr)
            ::close(fd);
    }
    ~DataFile() {
        if (file_ != nullptr)
            std::fclose(file_);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Starts a block (gnuplot's index), whose first line names it when a name is given
    // (gnuplot's columnhead(1)).
    void block() { text_ += blocks_++ == 0 ? "" : "\n\n"; }
    void block(const std::string& name) {
        block();
        text_ += quoted(name) + "\n";
    }
    // A line of numbers, then of strings.
    void row(const std::vector<double>& values, const std::vector<std::string>& texts = {}) {
        std::string line;
        for (double value : values)
            line += (line.empty() ? "" : " ") + number(value);
        for (const std::string& text : texts)
            line += (line.empty() ? "" : " ") + quoted(text);
        text_ += line + "\n";
    }
    int blocks() const { return blocks_; }

    // Writes the blocks out; empty when written, else the reason.
    std::string close() {
        if (file_ == nullptr)
            return std::strerror(errno);
        const bool written = std::fputs(text_.c_str(), file_) >= 0;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        return written && closed ? "" : std::strerror(errno);
    }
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
                     const std::vector<std::string>& args, const std::atomic<bool>* stop) {
    const std::string problem = data.close();
    if (!problem.empty())
        return "cannot write the data of " + dir + "/" + name + ": " + problem;
    std::vector<std::string> arguments{data.path()};
    arguments.insert(arguments.end(), args.begin(), args.end());
    for (const char* extension : {".png", ".svg"}) {
        const std::string path = dir + "/" + name + extension;
        const std::string script = plotTerminal(plotFormatFor(path), width, height) +
                                   "set termoption noenhanced\n"
                                   "set output ARG1\n" +
                                   scriptBody + "set output\n";
        // The folder's own picture: a link planted under its name is replaced, not followed.
        const std::string failure =
            drawWithGnuplot(path, script, arguments, args.front(), stop, AtLink::replace);
        if (!failure.empty())
            return failure;
    }
    return "";
}

std::string axisLabel(const GridAxis& axis) {
    return axis.parameter->axisLabel;
}

// Tick labels at the values' places 0, 1, ... as the values were given: "1/120" and "1/60"
// read better than 0.00833 and 0.0167 crowded at one end of a numeric axis, and a range of
// even steps looks the same either way. Past about fifteen labels, every so many is shown.
void writeTicks(DataFile& data, const GridAxis& axis) {
    data.block();
    const std::size_t count = axis.values.size();
    const std::size_t every = (count + 14) / 15;
    for (std::size_t v = 0; v < count; v += every)
        data.row({static_cast<double>(v)}, {axis.values[v].text});
}

std::string plotRange(char axis, double low, double high) {
    return std::string("set ") + axis + "range [" + number(low) + ":" + number(high) + "]\n";
}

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

const char* const humansColour = "'#1f5fbf'";
const char* const zombiesColour = "'#2ca02c'";
const char* const neitherColour = "'#7f7f7f'";

// One setting: a bar per outcome with its interval and its count above it, on a category
// axis, as a lone point on a numeric axis says nothing about that axis.
std::string drawOutcomeBars(const std::string& dir, const RunPlan& plan, const SettingOutcome& s,
                            const std::atomic<bool>* stop) {
    DataFile data(dir);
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
        "plot ARG2 using 1:2:($1 == 0 ? 0x1f5fbf : $1 == 1 ? 0x2ca02c : 0x7f7f7f):xtic(5) "
        "with boxes linecolor rgb variable, \\\n"
        "     ARG2 using 1:2:3:4 with yerrorbars linecolor rgb '#333333' linewidth 1.5 "
        "pointtype 7 pointsize 0.6, \\\n"
        "     ARG2 using 1:4:6 with labels offset 0, 0.8\n";
    return drawBoth(dir, "outcomes", data, 1000, 600, body,
                    {"Dreadmoor: outcomes of " + std::to_string(s.runs) + " runs, " +
                     describeSetting(plan, s.setting)},
                    stop);
}

// The shares against the first varied option, a series per setting of the other varied
// options, each side a colour and each series a dash pattern; the three sides of a value
// stand a little apart so that their intervals do not hide each other.
std::string drawOutcomeLines(const std::string& dir, const RunPlan& plan,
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
    DataFile data(dir);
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
    const auto side = [&](const char* offset, int column, const char* colour, int point,
                          const char* who) {
        const std::string c = std::to_string(column);
        return "     for [i=1:" + last + "] ARG2 index i using ($1" + offset + "):" + c + ":" +
               std::to_string(column + 1) + ":" + std::to_string(column + 2) +
               " with yerrorlines linewidth 2 linecolor rgb " + colour + " dashtype i pointtype " +
               (named ? "(i - 1) % 13 + 1" : std::to_string(point)) + " title " +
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
    const int width = named ? 1400 : 1000;
    const int height =
        std::min(largestCanvas, std::max(600, 120 + 3 * 18 * static_cast<int>(order.size())));
    return drawBoth(dir, "outcomes", data, width, height, body,
                    {"Dreadmoor: share of runs won against " + axisLabel(axis), axisLabel(axis)},
                    stop);
}

// Two varied options: a cell per setting, the first option across and the second up,
// coloured by the zombies' share and with every side's share written in it.
std::string drawOutcomeHeatMap(const std::string& dir, const RunPlan& plan,
                               const std::vector<SettingOutcome>& settings,
                               const std::atomic<bool>* stop) {
    const std::vector<std::size_t> varied = variedAxes(plan);
    const GridAxis& across = plan.axes()[varied[0]];
    const GridAxis& up = plan.axes()[varied[1]];
    DataFile data(dir);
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
    const int width = std::min(largestCanvas, std::max(1000, 280 + 130 * columns));
    const int height = std::min(largestCanvas, std::max(600, 160 + 66 * rows));
    return drawBoth(dir, "outcomes", data, width, height, body,
                    {"Dreadmoor: share of runs won by zombies, humans and neither, by " +
                         axisLabel(across) + " and " + axisLabel(up),
                     axisLabel(across), axisLabel(up)},
                    stop);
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

std::string drawOutcomes(const std::string& dir, const RunPlan& plan,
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
        grid.width = std::max(1000, 100 + 320 * grid.columns);
        grid.height =
            static_cast<int>(std::min<long long>(largestCanvas, std::max(600LL, 120 + 250 * rows)));
    }
    return grid;
}

std::string drawPopulations(const std::string& dir, const RunPlan& plan, PlotScale scale,
                            const std::atomic<bool>* stop) {
    TableReader in(dir + "/series.csv", seriesSchema(plan));
    DataFile data(dir);
    std::vector<std::string> titles;
    long long smallestPositive = 0, largest = 0;
    // The extent of what the panels draw, for axes that every panel shares.
    double highestDrawn = 0.0, lastTime = 0.0;
    // One setting's rows by their place in each run (the runs of a setting share their times).
    long long setting = -1, run = -1;
    std::size_t place = 0;
    std::vector<double> times;
    std::vector<std::vector<double>> humans, zombies;
    const auto flush = [&] {
        if (setting < 0)
            return;
        data.block();
        titles.push_back(plan.settings() > 1 ? seriesName(plan, setting, plan.axes().size())
                                             : describeSetting(plan, setting));
        for (std::size_t k = 0; k < times.size(); ++k) {
            std::sort(humans[k].begin(), humans[k].end());
            std::sort(zombies[k].begin(), zombies[k].end());
            std::vector<double> row{times[k]};
            for (const std::vector<double>* counts : {&humans[k], &zombies[k]}) {
                for (double p : {0.1, 0.5, 0.9}) {
                    const double q = quantileOfSorted(*counts, p);
                    row.push_back(q);
                    highestDrawn = std::max(highestDrawn, q);
                }
            }
            lastTime = std::max(lastTime, times[k]);
            data.row(row);
        }
        times.clear();
        humans.clear();
        zombies.clear();
    };
    for (std::string line; in.valid() && in.next(line);) {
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
        const double living[2] = {
            number("living_humans_gender0") + number("living_humans_gender1"),
            number("living_zombies")};
        humans[place].push_back(living[0]);
        zombies[place].push_back(living[1]);
        for (double count : living) {
            const auto whole = static_cast<long long>(count);
            largest = std::max(largest, whole);
            if (whole > 0 && (smallestPositive == 0 || whole < smallestPositive))
                smallestPositive = whole;
        }
    }
    if (data.blocks() < mostPanels)
        flush();
    // The panels' titles, after their blocks, for gnuplot's stats to read into an array.
    const int panels = data.blocks();
    data.block();
    for (const std::string& title : titles)
        data.row({}, {title});

    const bool logScale = useLogScale(scale, smallestPositive, largest);
    // Counts of zero are left out of a logarithmic axis.
    const auto column = [logScale](int c) {
        const std::string n = std::to_string(c);
        return logScale ? "($" + n + " > 0 ? $" + n + " : NaN)" : n;
    };
    std::string axes = plotRange('x', 0.0, lastTime > 0.0 ? lastTime : 1.0);
    const PanelGrid grid = panelGridOf(plan, panels);
    // Side by side, gnuplot's own choice of time ticks runs one panel's last into the next's
    // first: at most five steps of a round length.
    if (grid.columns > 1 && lastTime > 0.0)
        axes += "set xtics " + number(roundUp(lastTime / 5, {1.0, 2.0, 2.5, 5.0, 10.0})) + "\n";
    if (logScale) {
        // From the decade of the smallest count: the bands' edges below it are only
        // interpolations between a zero and a count.
        const double low =
            std::pow(10.0, std::floor(std::log10(static_cast<double>(smallestPositive))));
        double high = std::pow(10.0, std::ceil(std::log10(std::max(highestDrawn, 1.0))));
        if (high <= low)
            high = 10.0 * low;
        axes += "set logscale y\n" + plotRange('y', low, high);
    } else {
        axes += plotRange(
            'y', 0.0,
            roundUp(highestDrawn * 1.02, {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0}));
    }

    // A run of no length has one sample, which a line does not show.
    const std::string medianStyle = lastTime > 0.0 ? "lines" : "linespoints pointtype 7";
    // Pixels: the title and the legend above the panels, the common axis labels beside and
    // below them; in each cell the panel's title above its plot and the time's ticks below.
    const int top = 76, left = 84, right = 24, bottom = 44;
    const double cellWidth = static_cast<double>(grid.width - left - right) / grid.columns;
    const double cellHeight = static_cast<double>(grid.height - top - bottom) / grid.rows;
    const double titleRoom = std::min(24.0, cellHeight / 5),
                 ticksRoom = std::min(30.0, cellHeight / 5);
    const double gap = grid.columns > 1 ? 36.0 : 0.0;

    // The titles are read before the axes are set, which would filter them as points.
    std::string body = panels == 0
                           ? std::string("set multiplot\n")
                           : "array panelTitles[" + std::to_string(panels) + "]\n" +
                                 "stats ARG2 index " + std::to_string(panels) +
                                 " using (panelTitles[int($0) + 1] = strcol(1), 0) nooutput\n" +
                                 "set multiplot\n";
    body += axes +
            "set grid\n"
            "set tics out nomirror\n"
            "unset key\n";
    const auto band = [&](int p, int low, int high, const char* colour) {
        return "ARG2 index " + std::to_string(p) + " using 1:" + column(low) + ":" + column(high) +
               " with filledcurves fillstyle transparent solid 0.2 noborder linecolor rgb " +
               colour;
    };
    const auto median = [&](int p, int middle, const char* colour) {
        return "ARG2 index " + std::to_string(p) + " using 1:" + column(middle) + " with " +
               medianStyle + " linewidth 2 linecolor rgb " + colour;
    };
    for (int p = 0; p < panels; ++p) {
        const int row = p / grid.columns, col = p % grid.columns;
        const double x0 = left + col * cellWidth, y0 = top + row * cellHeight;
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
    // The frame of the panels: title, legend and the axes' names, in screen coordinates.
    body +=
        "unset label\n"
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
        humansColour +
        " title 'humans, 10-90% of runs', \\\n"
        "     keyentry with lines linewidth 2 linecolor rgb " +
        humansColour +
        " title 'humans, median', \\\n"
        "     keyentry with filledcurves fillstyle transparent solid 0.2 noborder "
        "linecolor rgb " +
        zombiesColour +
        " title 'zombies, 10-90% of runs', \\\n"
        "     keyentry with lines linewidth 2 linecolor rgb " +
        zombiesColour +
        " title 'zombies, median'\n"
        "unset multiplot\n";
    return drawBoth(dir, "populations", data, grid.width, grid.height, body,
                    {"Dreadmoor: living humans and zombies over the runs of " +
                     (panels == mostPanels && plan.settings() > mostPanels
                          ? "the first " + std::to_string(mostPanels) + " of " +
                                std::to_string(plan.settings()) + " settings"
                          : std::string("each setting"))},
                    stop);
}
