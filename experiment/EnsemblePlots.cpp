#include "experiment/EnsemblePlots.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#include "platform/Files.h"
#include "output/gnuplot/Plot.h"
#include "experiment/Statistics.h"
#include "experiment/TableSchemas.h"

namespace {

// The axis a picture runs along: the first that takes several values, else the first.
std::size_t leadingAxis(const RunPlan& plan) {
    for (std::size_t a = 0; a < plan.axes().size(); ++a) {
        if (plan.axes()[a].values.size() > 1)
            return a;
    }
    return 0;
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

    // Starts a block whose first line names it (gnuplot's columnhead(1)).
    void block(const std::string& name) {
        text_ += (blocks_++ == 0 ? "" : "\n\n") + std::string("\"") + name + "\"\n";
    }
    void row(const std::vector<double>& values) {
        for (std::size_t i = 0; i < values.size(); ++i)
            text_ += (i == 0 ? "" : " ") + number(values[i]);
        text_ += "\n";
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

std::string scriptHead(PlotFormat format) {
    return plotTerminal(format) +
           "set termoption noenhanced\n"
           "set output ARG1\n"
           "set title ARG3\n"
           "set xlabel ARG4\n"
           "set key outside right top vertical box\n"
           "set grid\n";
}

// Draws both formats of a picture from one data file.
std::string drawBoth(const std::string& dir, const std::string& name, DataFile& data,
                     const std::string& scriptBody, const std::string& title,
                     const std::string& xLabel, const std::atomic<bool>* stop) {
    const std::string problem = data.close();
    if (!problem.empty())
        return "cannot write the data of " + dir + "/" + name + ": " + problem;
    for (const char* extension : {".png", ".svg"}) {
        const std::string path = dir + "/" + name + extension;
        const std::string script = scriptHead(plotFormatFor(path)) + scriptBody + "set output\n";
        const std::string failure =
            drawWithGnuplot(path, script, {data.path(), title, xLabel}, title, stop);
        if (!failure.empty())
            return failure;
    }
    return "";
}

std::string axisLabel(const GridAxis& axis) {
    return axis.parameter->axisLabel;
}

}  // namespace

std::string drawOutcomes(const std::string& dir, const RunPlan& plan,
                         const std::vector<RunOutcome>& outcomes, const std::atomic<bool>* stop) {
    const std::size_t along = leadingAxis(plan);
    const GridAxis& axis = plan.axes()[along];
    // Settings by series, each series along the axis in the order given.
    std::map<std::string, std::vector<std::vector<double>>> series;
    std::vector<std::string> order;
    std::size_t next = 0;
    for (long long setting = 0; setting < plan.settings(); ++setting) {
        long long runs = 0, humans = 0, zombies = 0;
        for (; next < outcomes.size() && plan.settingOf(outcomes[next].run) == setting; ++next) {
            ++runs;
            humans += outcomes[next].winner == Winner::humans ? 1 : 0;
            zombies += outcomes[next].winner == Winner::zombies ? 1 : 0;
        }
        if (runs == 0)
            continue;
        const std::string name = seriesName(plan, setting, along);
        if (series.find(name) == series.end())
            order.push_back(name);
        const Interval h = wilsonInterval(humans, runs);
        const Interval z = wilsonInterval(zombies, runs);
        const auto share = [runs](long long won) {
            return static_cast<double>(won) / static_cast<double>(runs);
        };
        series[name].push_back({axis.values[plan.valuesOf(setting)[along]].value, share(humans),
                                h.low, h.high, share(zombies), z.low, z.high});
    }
    DataFile data(dir);
    for (const std::string& name : order) {
        data.block(name);
        for (const std::vector<double>& row : series[name])
            data.row(row);
    }
    const std::string last = std::to_string(std::max(0, data.blocks() - 1));
    const std::string body =
        "set ylabel 'share of runs won (95% Wilson interval)'\n"
        "set yrange [0:1]\n"
        "set offsets graph 0.05, graph 0.05, 0, 0\n"
        "plot for [i=0:" +
        last +
        "] ARG2 index i using 1:2:3:4 with yerrorlines linewidth 2 linecolor rgb '#1f5fbf' "
        "dashtype i+1 pointtype 7 title ('humans, '.columnhead(1)), \\\n"
        "     for [i=0:" +
        last +
        "] ARG2 index i using 1:5:6:7 with yerrorlines linewidth 2 linecolor rgb '#2ca02c' "
        "dashtype i+1 pointtype 5 title ('zombies, '.columnhead(1))\n";
    return drawBoth(dir, "outcomes", data, body,
                    "Dreadmoor: share of runs won against " + axisLabel(axis), axisLabel(axis),
                    stop);
}

std::string drawPopulations(const std::string& dir, const RunPlan& plan, PlotScale scale,
                            const std::atomic<bool>* stop) {
    TableReader in(dir + "/series.csv", seriesSchema(plan));
    DataFile data(dir);
    long long smallestPositive = 0, largest = 0;
    // One setting's rows by their place in each run (the runs of a setting share their times).
    long long setting = -1, run = -1;
    std::size_t place = 0;
    std::vector<double> times;
    std::vector<std::vector<double>> humans, zombies;
    const auto flush = [&] {
        if (setting < 0)
            return;
        data.block(seriesName(plan, setting, plan.axes().size()));
        for (std::size_t k = 0; k < times.size(); ++k) {
            std::sort(humans[k].begin(), humans[k].end());
            std::sort(zombies[k].begin(), zombies[k].end());
            std::vector<double> row{times[k]};
            for (const std::vector<double>* counts : {&humans[k], &zombies[k]}) {
                for (double p : {0.1, 0.5, 0.9})
                    row.push_back(quantileOfSorted(*counts, p));
            }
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
    flush();
    const bool logScale = useLogScale(scale, smallestPositive, largest);
    const std::string last = std::to_string(std::max(0, data.blocks() - 1));
    // Counts of zero are left out of a logarithmic axis.
    const auto column = [logScale](int c) {
        const std::string n = std::to_string(c);
        return logScale ? "($" + n + " > 0 ? $" + n + " : NaN)" : n;
    };
    const auto band = [&](int low, int middle, int high, const char* colour, const char* who) {
        return "     for [i=0:" + last + "] ARG2 index i using 1:" + column(low) + ":" +
               column(high) + " with filledcurves fillstyle transparent solid 0.15 noborder " +
               "linecolor rgb '" + colour + "' notitle, \\\n" + "     for [i=0:" + last +
               "] ARG2 index i using 1:" + column(middle) +
               " with lines linewidth 2 linecolor rgb '" + colour + "' dashtype i+1 title ('" +
               who + ", '.columnhead(1))";
    };
    const std::string body =
        std::string(logScale ? "set ylabel 'living (median, 10-90%; logarithmic)'\n"
                               "set logscale y\n"
                             : "set ylabel 'living (median, 10-90%)'\nset yrange [0:*]\n") +
        "set autoscale xfix\n"
        "plot \\\n" +
        band(2, 3, 4, "#1f5fbf", "humans") + ", \\\n" + band(5, 6, 7, "#2ca02c", "zombies") + "\n";
    return drawBoth(dir, "populations", data, body,
                    "Dreadmoor: living humans and zombies over the runs of each setting",
                    "simulated time (s)", stop);
}
