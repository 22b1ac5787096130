// generations.png/.svg: R by generation across the runs of each setting.
#include <algorithm>
#include <string>
#include <vector>

#include "analysis/Statistics.h"
#include "output/gnuplot/PictureParts.h"
#include "report/EnsemblePlots.h"
#include "report/PictureAxes.h"

namespace {

// The most settings drawn as series: past them a legend takes the picture.
constexpr std::size_t mostSeries = 12;

// R of each generation over the runs of one setting that reached it.
std::vector<std::vector<double>> byGeneration(const std::vector<const RunOutcome*>& runs) {
    std::vector<std::vector<double>> values;
    for (const RunOutcome* run : runs) {
        if (values.size() < run->rByGeneration.size())
            values.resize(run->rByGeneration.size());
        for (std::size_t g = 0; g < run->rByGeneration.size(); ++g)
            values[g].push_back(run->rByGeneration[g]);
    }
    return values;
}

}  // namespace

Problem drawGenerations(const std::string& dir, const RunPlan& plan,
                        const std::vector<RunOutcome>& outcomes, const std::atomic<bool>* stop) {
    // The settings with runs whose generations are known (not those that went on from a
    // saved state), in order; outcomes come in run order.
    std::vector<std::vector<const RunOutcome*>> settings;
    for (const RunOutcome& outcome : outcomes) {
        if (outcome.rByGeneration.empty())
            continue;
        if (settings.empty() ||
            plan.settingOf(settings.back().front()->run) != plan.settingOf(outcome.run))
            settings.emplace_back();
        settings.back().push_back(&outcome);
    }
    const std::size_t drawn = std::min(settings.size(), mostSeries);
    DataFile data(dir + "/plot");
    long long generations = 1;
    for (std::size_t s = 0; s < drawn; ++s) {
        const long long setting = plan.settingOf(settings[s].front()->run);
        data.block(settings.size() > 1 ? describeSetting(plan, setting) : "all runs");
        const std::vector<std::vector<double>> values = byGeneration(settings[s]);
        generations = std::max(generations, static_cast<long long>(values.size()));
        // Series side by side within a generation, so that their bars do not hide each other.
        const double shift =
            drawn > 1 ? 0.5 * (static_cast<double>(s) / static_cast<double>(drawn - 1) - 0.5) : 0.0;
        for (std::size_t g = 0; g < values.size(); ++g) {
            const Quartiles q = quartilesOf(values[g]);
            data.row({static_cast<double>(g) + shift, q.median, q.lower, q.upper,
                      static_cast<double>(values[g].size())});
        }
    }
    if (drawn == 0) {
        data.block("no run whose generations are known");
        data.row({0, 0, 0, 0, 0});
    }
    const std::string title =
        "Dreadmoor: R by generation, median and quartiles over the runs that reached it" +
        std::string(settings.size() > drawn ? " (the first " + std::to_string(drawn) + " of " +
                                                  std::to_string(settings.size()) + " settings)"
                                            : "") +
        fixedValuesNote(plan);
    const std::string body =
        "set title ARG3\n"
        "set xlabel 'generation (0: the starting zombies)'\n"
        "set ylabel 'R: infections per zombie (open ones as so far)'\n"
        "set xrange [-0.5:" +
        std::to_string(generations) +
        " - 0.5]\n"
        "set yrange [0:*]\n"
        "set offsets 0, 0, graph 0.05, 0\n"
        "set xtics 1\n"
        "set grid\n"
        "set key below vertical\n"
        "plot for [i=0:" +
        std::to_string(std::max<std::size_t>(drawn, 1) - 1) +
        "] ARG2 index i using 1:2:3:4 with yerrorlines linewidth 2 pointtype 7 "
        "title columnheader(1)\n";
    return drawBoth(dir, "generations", data, pictureWidth, pictureHeight, body, {title}, stop);
}
