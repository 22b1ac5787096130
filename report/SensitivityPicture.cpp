#include "report/SensitivityPicture.h"

#include <algorithm>
#include <cmath>

#include "output/gnuplot/PictureParts.h"
#include "report/PictureAxes.h"

namespace {

// S1, and every parameter of the other designs; ST beside S1.
const std::string firstColour = blue.quoted();
const std::string totalColour = red.quoted();

std::string panelTitle(const std::string& output) {
    return "set title '" + output + "'\n";
}

// Three panels a row, as many rows as the outputs take.
int panelRowCount(const std::vector<std::string>& outputs) {
    return std::max(1, static_cast<int>((outputs.size() + 2) / 3));
}

// The start of a picture of a panel per output, three to a row.
std::string panelsStart(const std::vector<std::string>& outputs) {
    return "set multiplot layout " + std::to_string(panelRowCount(outputs)) + ",3 title ARG3\n";
}

// A picture of a panel per output, in both formats, 450 pixels a row of panels.
Problem drawPanels(const std::string& dir, DataFile& data, const std::vector<std::string>& outputs,
                   const std::string& body, const std::string& caption,
                   const std::atomic<bool>* stop) {
    return drawBoth(dir, "sensitivity", data, 1500,
                    std::min(largestCanvas, 450 * panelRowCount(outputs)),
                    body + "unset multiplot\n", {caption}, stop);
}

bool anyValue(const std::vector<double>& values) {
    for (double value : values) {
        if (!std::isnan(value))
            return true;
    }
    return false;
}

// A panel's plot of the series that have a value somewhere (gnuplot refuses a series of none),
// or a note in an empty frame when none has.
std::string panelPlot(const std::vector<std::pair<bool, std::string>>& series) {
    std::string plot;
    for (const auto& [drawn, text] : series) {
        if (drawn)
            plot += (plot.empty() ? "plot " : ", \\\n     ") + text;
    }
    if (!plot.empty())
        return plot + "\n";
    return "set label 9 'no value at any point' at graph 0.5, graph 0.5 center\n"
           "plot [0:1] [0:1] NaN notitle\n"
           "unset label 9\n";
}

// S1 a little left of the parameter's place, ST a little right, each with its interval;
// the seed's (with the seed a factor) and the dummy's beside the parameters', the shares of
// chance and the floor read off the same axis.
Problem drawSobol(const std::string& dir, const RunPlan& plan,
                  const std::vector<SensitivityRow>& rows, const std::atomic<bool>* stop) {
    const std::vector<std::string>& outputs = sensitivityOutputs(plan);
    const std::size_t k = rows.size() / outputs.size();
    DataFile data(dir + "/plot");
    std::string body =
        panelsStart(outputs) +
        "set grid ytics\n"
        "set xrange [-0.6:" +
        number(static_cast<double>(k) - 0.4) +
        "]\n"
        "set xtics rotate by -30 scale 0\n"
        "set ylabel 'index (95% bootstrap interval)'\n"
        "set key top right\n";
    for (std::size_t o = 0; o < outputs.size(); ++o) {
        data.block();
        std::vector<double> firsts;
        std::vector<double> totals;
        for (std::size_t i = 0; i < k; ++i) {
            const SensitivityRow& row = rows[o * k + i];
            const Estimate& s1 = row.estimates[0];
            const Estimate& st = row.estimates[1];
            data.row({static_cast<double>(i), s1.value, s1.low, s1.high, st.value, st.low, st.high},
                     {row.parameter});
            firsts.push_back(s1.value);
            totals.push_back(st.value);
        }
        const std::string index = "ARG2 index " + std::to_string(o);
        body += panelTitle(outputs[o]) +
                panelPlot({{anyValue(firsts),
                            index +
                                " using ($1-0.12):2:3:4:xtic(8) with yerrorbars pointtype 7 "
                                "linecolor rgb " +
                                firstColour + " title 'S1'"},
                           {anyValue(totals), index +
                                                  " using ($1+0.12):5:6:7 with yerrorbars "
                                                  "pointtype 5 linecolor rgb " +
                                                  totalColour + " title 'ST'"},
                           {anyValue(firsts) || anyValue(totals),
                            "0 with lines dashtype 2 linecolor rgb '#777777' notitle"}});
    }
    return drawPanels(dir, data, outputs, body,
                      "Dreadmoor: Sobol indices, first order (S1) and total (ST)" +
                          fixedValuesNote(plan),
                      stop);
}

// Each parameter a point at (mu*, sigma), named, with both intervals; the dummy's too.
Problem drawMorris(const std::string& dir, const RunPlan& plan,
                   const std::vector<SensitivityRow>& rows, const std::atomic<bool>* stop) {
    const std::vector<std::string>& outputs = sensitivityOutputs(plan);
    const std::size_t k = rows.size() / outputs.size();
    DataFile data(dir + "/plot");
    std::string body =
        panelsStart(outputs) +
        "set grid\n"
        "set xlabel 'mu* (95% bootstrap interval)'\n"
        "set ylabel 'sigma'\n"
        "set offsets graph 0.1, graph 0.2, graph 0.1, graph 0.1\n"
        "unset key\n";
    for (std::size_t o = 0; o < outputs.size(); ++o) {
        data.block();
        std::vector<double> muStars;
        std::vector<double> sigmas;
        for (std::size_t i = 0; i < k; ++i) {
            const SensitivityRow& row = rows[o * k + i];
            const Estimate& muStar = row.estimates[0];
            const Estimate& sigma = row.estimates[2];
            data.row({muStar.value, sigma.value, muStar.low, muStar.high, sigma.low, sigma.high},
                     {row.parameter});
            muStars.push_back(muStar.value);
            sigmas.push_back(sigma.value);
        }
        const std::string index = "ARG2 index " + std::to_string(o);
        body +=
            panelTitle(outputs[o]) +
            panelPlot({{anyValue(muStars) && anyValue(sigmas),
                        index + " using 1:2:3:4:5:6 with xyerrorbars pointtype 7 linecolor rgb " +
                            firstColour},
                       {anyValue(muStars) && anyValue(sigmas),
                        index + " using 1:2:7 with labels offset 1, 0.7 left"}});
    }
    return drawPanels(dir, data, outputs, body,
                      "Dreadmoor: Morris screening, mu* against sigma of the elementary effects" +
                          fixedValuesNote(plan),
                      stop);
}

// A row of panels per output, a column per parameter: every point's output against the
// parameter's value.
Problem drawScatter(const std::string& dir, const RunPlan& plan,
                    const std::vector<std::vector<double>>& pointOutputs,
                    const std::atomic<bool>* stop) {
    const PlanDesign& design = *plan.design();
    const std::size_t k = design.config.vary.size();
    const std::vector<std::string>& outputs = sensitivityOutputs(plan);
    DataFile data(dir + "/plot");
    std::string body = "set multiplot layout " + std::to_string(outputs.size()) + "," +
                       std::to_string(k) +
                       " title ARG3\n"
                       "set grid\n"
                       "set offsets graph 0.05, graph 0.05, graph 0.05, graph 0.05\n"
                       "unset key\n";
    int block = 0;
    for (std::size_t o = 0; o < outputs.size(); ++o) {
        for (std::size_t i = 0; i < k; ++i) {
            data.block();
            const std::vector<GridValue>& values = plan.axes()[design.axes[i]].values;
            // Every point, those without a value too: a block of no lines would be no
            // block at all to gnuplot, and the indices of the later ones would slip.
            for (std::size_t p = 0; p < values.size(); ++p)
                data.row({values[p].value, pointOutputs[o][p]});
            body += "set xlabel '" + design.config.vary[i].parameter->axisLabel + "'\n" +
                    "set ylabel '" + outputs[o] + "'\n" +
                    panelPlot({{anyValue(pointOutputs[o]),
                                "ARG2 index " + std::to_string(block) +
                                    " using 1:2 with points pointtype 7 pointsize 0.6 linecolor "
                                    "rgb " +
                                    firstColour}});
            ++block;
        }
    }
    body += "unset multiplot\n";
    // Wide enough for the title whatever the parameters, a column of 320 pixels each.
    const int width =
        std::min(largestCanvas, std::max(pictureWidth, 80 + 320 * static_cast<int>(k)));
    return drawBoth(dir, "sensitivity", data, width, 1250, body,
                    {"Dreadmoor: each point's outputs (means over its runs) against the "
                     "parameters of the Latin hypercube" +
                         fixedValuesNote(plan)},
                    stop);
}

}  // namespace

Problem drawSensitivity(const std::string& dir, const RunPlan& plan,
                        const std::vector<SensitivityRow>& rows,
                        const std::vector<std::vector<double>>& pointOutputs,
                        const std::atomic<bool>* stop) {
    switch (plan.design()->config.kind) {
        case DesignKind::sobol:
            return drawSobol(dir, plan, rows, stop);
        case DesignKind::morris:
            return drawMorris(dir, plan, rows, stop);
        case DesignKind::lhs:
        case DesignKind::none:
            break;
    }
    return drawScatter(dir, plan, pointOutputs, stop);
}
