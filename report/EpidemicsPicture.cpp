// epidemics.png/.svg: the epidemic curve of each setting, averaged over its runs.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "experiment/TableSchemas.h"
#include "output/Table.h"
#include "output/gnuplot/PictureParts.h"
#include "report/EnsemblePlots.h"
#include "report/PictureAxes.h"

namespace {

// The most settings drawn as series, as in generations.png.
constexpr std::size_t mostCurves = 12;
// The curve's time bins: as many as fit the picture's width, each a whole number of seconds.
constexpr double mostBins = 200;

const char* const kinds[] = {"infection", "rising", "zombie_death"};

// Events by setting, kind and bin.
struct Curves {
    std::vector<long long> settings;                       // in order, those with runs
    std::vector<long long> runs;                           // of each
    std::vector<std::vector<std::vector<double>>> counts;  // [setting][kind][bin]
};

}  // namespace

Problem drawEpidemics(const std::string& dir, const RunPlan& plan,
                      const std::vector<RunOutcome>& outcomes, double seconds,
                      const std::atomic<bool>* stop) {
    Curves curves;
    bool more = false;  // settings left out
    for (const RunOutcome& outcome : outcomes) {
        const long long setting = plan.settingOf(outcome.run);
        if (curves.settings.empty() || curves.settings.back() != setting) {
            more = curves.settings.size() == mostCurves;
            if (more)
                break;
            curves.settings.push_back(setting);
            curves.runs.push_back(0);
        }
        ++curves.runs.back();
    }
    const double width = std::max(1.0, std::ceil(seconds / mostBins));
    const auto bins = static_cast<std::size_t>(std::ceil(seconds / width)) + 1;
    curves.counts.assign(curves.settings.size(),
                         std::vector<std::vector<double>>(3, std::vector<double>(bins, 0.0)));
    TableReader in(dir + "/events.csv", eventsTableSchema(plan));
    for (std::string line; !in.problem() && in.next(line);) {
        const TableRow fields(in.schema(), line);
        const long long setting = plan.settingOf(std::strtoll(fields["run"].c_str(), nullptr, 10));
        const auto at = std::find(curves.settings.begin(), curves.settings.end(), setting);
        const auto kind = std::find(std::begin(kinds), std::end(kinds), fields["event"]);
        if (at == curves.settings.end() || kind == std::end(kinds))
            continue;
        const auto bin = std::min(
            bins - 1,
            static_cast<std::size_t>(std::strtod(fields["time_s"].c_str(), nullptr) / width));
        curves.counts[static_cast<std::size_t>(at - curves.settings.begin())]
                     [static_cast<std::size_t>(kind - std::begin(kinds))][bin] += 1.0;
    }
    DataFile data(dir + "/plot");
    for (std::size_t s = 0; s < curves.settings.size(); ++s) {
        data.block(plan.settings() > 1 ? describeSetting(plan, curves.settings[s]) : "all runs");
        // Per run and second: a mean over the setting's runs, whatever its number of runs.
        const double per = static_cast<double>(curves.runs[s]) * width;
        for (std::size_t b = 0; b < bins; ++b) {
            data.row({(static_cast<double>(b) + 0.5) * width, curves.counts[s][0][b] / per,
                      curves.counts[s][1][b] / per, curves.counts[s][2][b] / per});
        }
    }
    if (curves.settings.empty()) {
        data.block("no runs");
        data.row({0, 0, 0, 0});
    }
    const std::string last = std::to_string(std::max<std::size_t>(curves.settings.size(), 1) - 1);
    const std::string title =
        "Dreadmoor: events per run and second, mean over each setting's runs, in bins of " +
        number(width) + " s" +
        (more ? " (the first " + std::to_string(curves.settings.size()) + " settings)" : "") +
        fixedValuesNote(plan) +
        (seconds > 0.0 ? "" : " (nothing to draw: the runs end at their start)");
    std::string body =
        "set multiplot layout 3,1 title ARG3\n"
        "set grid\n"
        "set key below vertical\n"
        "set yrange [0:*]\n"
        // At least one bin wide: a horizon of 0, or shorter than a bin, still has its first.
        "set xrange [0:" +
        number(std::max(seconds, width)) + "]\n";
    const char* const labels[] = {"infections", "risings", "zombie deaths"};
    for (int k = 0; k < 3; ++k) {
        body += std::string(k == 2 ? "set xlabel 'simulated time (s)'\n" : "unset xlabel\n") +
                (k == 0 ? "" : "unset key\n") + "set ylabel '" + labels[k] +
                "'\n"
                "plot for [i=0:" +
                last + "] ARG2 index i using 1:" + std::to_string(k + 2) +
                " with steps linewidth 2 title columnheader(1)\n";
    }
    body += "unset multiplot\n";
    return drawBoth(dir, "epidemics", data, pictureWidth, 900, body, {title}, stop);
}
