/*
 * Draws a finished calibration's pictures for gnuplot: each parameter's weighted particles
 * generation by generation against its prior, a grid of parameter pairs over the last generation,
 * and the band of the posterior's runs against the observations. Each picture fills a DataFile
 * with blocks of rows and builds a gnuplot script that names the data as ARG2 with a block index
 * and the title as ARG3, then hands both to drawBoth. An Axis holds how one parameter is drawn.
 * The same Axis bins the densities and sets the x range, so steps and axes line up.
 */
#include "calibrate/CalibrationPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calibration/WeightedSample.h"
#include "output/gnuplot/PictureParts.h"

namespace {

// Used only by the normal prior's density.
constexpr double pi = 3.14159265358979323846;

// Where a parameter is drawn: over its prior's support (a normal prior's four standard
// deviations either side), in its values, or in decades for a log-uniform prior, so that the
// prior is flat wherever it is uniform.
struct Axis {
    // low and high bound the axis in its own coordinate; bins is how many equal slices of it the
    // densities use.
    double low = 0.0;  // in the axis's coordinate: the value, or its log10
    double high = 1.0;
    bool log = false;
    int bins = 30;
};

Axis axisOf(const Prior& prior) {
    switch (prior.kind) {
    case PriorKind::logUniform:
        // A log-uniform prior is drawn in decades: 0.001 to 10 gives the range -3 to 1.
        return {std::log10(prior.low), std::log10(prior.high), true, 30};
    case PriorKind::integer: {
        // One bin a whole number where they are few, so that no bin holds more of them.
        const double count = prior.high - prior.low + 1.0;
        return {prior.low - 0.5, prior.high + 0.5, false, count <= 40.0 ? static_cast<int>(count) : 30};
    }
    case PriorKind::normal:
        // Here low is used as the mean and high as the standard deviation, as in priorDensity.
        return {prior.low - 4.0 * prior.high, prior.low + 4.0 * prior.high, false, 30};
    case PriorKind::uniform:
        break;
    }
    return {prior.low, prior.high, false, 30};
}

// Bins by the Rice rule, 2 n^(1/3) (from 8 to 30): fewer particles, wider bins.
Axis binnedFor(Axis axis, std::size_t particles, const Prior& prior) {
    // Only an integer prior that axisOf gave fewer than 30 bins keeps one bin per whole number;
    // any other prior, including one of 30 to 40 whole numbers, gets Rice's count.
    const bool wholeNumbers = prior.kind == PriorKind::integer && axis.bins < 30;
    if (!wholeNumbers) {
        // For 1000 particles this gives 20 bins; 27 particles give 6, raised to 8; 8000 give 40,
        // cut to 30.
        const double rice = 2.0 * std::cbrt(static_cast<double>(particles));
        axis.bins = static_cast<int>(std::clamp(std::round(rice), 8.0, 30.0));
    }
    return axis;
}

double coordinateOf(const Axis& axis, double value) {
    return axis.log ? std::log10(value) : value;
}

double valueAt(const Axis& axis, double coordinate) {
    return axis.log ? std::pow(10.0, coordinate) : coordinate;
}

double binWidth(const Axis& axis) {
    return (axis.high - axis.low) / axis.bins;
}

// The prior's density in the axis's coordinate.
double priorDensity(const Prior& prior, const Axis& axis, double coordinate) {
    // A normal prior's axis is linear, so this is its usual density in the value itself.
    if (prior.kind == PriorKind::normal) {
        const double z = (coordinate - prior.low) / prior.high;
        return std::exp(-0.5 * z * z) / (prior.high * std::sqrt(2.0 * pi));
    }
    // Any other prior is flat over the axis. A log-uniform prior over 4 decades gives 0.25 per
    // decade. An integer prior over 1 to 10 gives 0.1, matching one bin per whole number.
    return 1.0 / (axis.high - axis.low);
}

// The weighted particles' density over the axis's bins (weights normalised over the
// generation): a bin's share of the weight over its width.
std::vector<double> densityOf(const Axis& axis, const std::vector<Particle>& particles,
                              std::size_t parameter) {
    std::vector<double> density(static_cast<std::size_t>(axis.bins), 0.0);
    double total = 0.0;
    for (const Particle& particle : particles)
        total += particle.weight;
    for (const Particle& particle : particles) {
        const double u = coordinateOf(axis, particle.values[parameter]);
        // Particles below the axis fall into the first bin and those at or past its high end into
        // the last, so a value at high goes in the last bin and not one past it.
        const double place = std::floor((u - axis.low) / binWidth(axis));
        const auto bin = static_cast<std::size_t>(std::clamp(place, 0.0, axis.bins - 1.0));
        // Dividing by the total weight and the bin width makes the bins' areas sum to 1, so the
        // generations and the prior share a scale.
        density[bin] += particle.weight / (total * binWidth(axis));
    }
    return density;
}

// A density as gnuplot's steps draw it: each bin's left edge with its height, then the right
// edge closing the last.
void writeSteps(DataFile& data, const Axis& axis, const std::vector<double>& density) {
    for (std::size_t b = 0; b < density.size(); ++b)
        data.row({valueAt(axis, axis.low + static_cast<double>(b) * binWidth(axis)), density[b]});
    // bins + 1 rows: the last height is repeated at the right edge so that its step is drawn.
    data.row({valueAt(axis, axis.high), density.back()});
}

void writePrior(DataFile& data, const Prior& prior, const Axis& axis) {
    // A flat prior needs only its two ends; a normal one is traced at 101 points.
    const int points = prior.kind == PriorKind::normal ? 100 : 1;
    for (int i = 0; i <= points; ++i) {
        const double u = axis.low + (axis.high - axis.low) * i / points;
        data.row({valueAt(axis, u), priorDensity(prior, axis, u)});
    }
}

// A shade of blue from light (the first generation) to the sides' dark (the last).
std::string generationColour(std::size_t g, std::size_t generations) {
    // t runs from 0 for the first generation to 1 for the last; a single generation gets the dark
    // end.
    const double t = generations > 1 ? static_cast<double>(g) / static_cast<double>(generations - 1) : 1.0;
    const auto channel = [t](int light, int dark) {
        return static_cast<int>(std::lround(light + (dark - light) * t));
    };
    char hex[16];
    std::snprintf(hex, sizeof hex, "'#%02x%02x%02x'", channel(0xc6, 0x08), channel(0xdb, 0x30),
                  channel(0xef, 0x6b));
    return hex;
}

std::string axisLines(const Axis& axis) {
    return std::string(axis.log ? "set logscale x\n" : "unset logscale x\n") +
           plotRange('x', valueAt(axis, axis.low), valueAt(axis, axis.high));
}

std::string densityLabel(const Axis& axis) {
    return axis.log ? "density per decade" : "density";
}

std::string priorName(const Prior& prior) {
    return std::string(priorKindName(prior.kind)) + " prior";
}

// Panels in rows of at most three, four as two by two.
struct Grid {
    int rows, columns;
};

Grid gridOf(std::size_t panels) {
    // Five panels give three columns and two rows; two give one row of two.
    const std::size_t columns = panels == 4 ? 2 : std::min<std::size_t>(panels, 3);
    return {static_cast<int>((panels + columns - 1) / columns), static_cast<int>(columns)};
}

int heightOf(Grid grid) {
    // 60 plus 430 per row, up to largestCanvas.
    return std::min(largestCanvas, 60 + 430 * grid.rows);
}

std::string multiplot(Grid grid) {
    return "set multiplot layout " + std::to_string(grid.rows) + "," +
           std::to_string(grid.columns) + " title ARG3\n";
}

Problem drawMarginals(const std::string& dir, const std::vector<Prior>& priors,
                      const std::vector<std::vector<Particle>>& generations,
                      const std::atomic<bool>* stop) {
    DataFile data(dir + "/marginals");
    const Grid grid = gridOf(priors.size());
    // The key once, under the first panel, in a margin every panel keeps alike.
    std::string body = multiplot(grid) + "set grid\nset bmargin 8\nset yrange [0:*]\n";
    // Only the first and last generations get a key entry; the last is also drawn thicker.
    const std::size_t last = generations.size() - 1;
    for (std::size_t a = 0; a < priors.size(); ++a) {
        // The bins follow the last generation's particle count for every generation, so all the
        // curves in a panel share their steps.
        const Axis axis = binnedFor(axisOf(priors[a]), generations.back().size(), priors[a]);
        body += a == 0 ? "set key below vertical left\n" : "unset key\n";
        std::string plot;
        for (std::size_t g = 0; g < generations.size(); ++g) {
            data.block();
            writeSteps(data, axis, densityOf(axis, generations[g], a));
            const std::string title = g == 0      ? "title 'generation 0: drawn from the prior'"
                                      : g == last ? "title 'generation " + std::to_string(g) +
                                                        ": the posterior'"
                                                  : "notitle";
            plot += std::string(plot.empty() ? "plot " : ", ") + "ARG2 index " +
                    std::to_string(data.blocks() - 1) + " using 1:2 with steps linewidth " +
                    (g == last ? "3" : "1.5") + " linecolor rgb " +
                    generationColour(g, generations.size()) + " " + title;
        }
        // The prior goes in a block of its own after the generations', dashed and grey.
        data.block();
        writePrior(data, priors[a], axis);
        plot += ", ARG2 index " + std::to_string(data.blocks() - 1) +
                " using 1:2 with lines dashtype 2 linewidth 2 linecolor rgb " + grey.quoted() +
                " title 'prior'\n";
        body += axisLines(axis) + "set title '" + priors[a].name + " (" + priorName(priors[a]) +
                ")'\nset xlabel '" + priors[a].name + "'\nset ylabel '" + densityLabel(axis) +
                "'\n" + plot;
    }
    body += "unset multiplot\n";
    const std::string title = "Dreadmoor calibration: each parameter's particles by generation, "
                              "weighted, against the prior (" +
                              std::to_string(generations.size()) + " generations)";
    return drawBoth(dir, "marginals", data, pictureWidth, heightOf(grid), body, {title}, stop);
}

// The weighted correlation of two parameters over the posterior's particles.
double correlationOf(const std::vector<Particle>& particles, std::size_t i, std::size_t j) {
    std::vector<std::vector<double>> points;
    std::vector<double> weights;
    for (const Particle& particle : particles) {
        points.push_back({particle.values[i], particle.values[j]});
        weights.push_back(particle.weight);
    }
    const std::vector<double> c = weightedCovariance(points, weights);
    // The covariance over the product of the standard deviations, reading c as the two-by-two
    // matrix by rows.
    return c[1] / std::sqrt(c[0] * c[3]);
}

Problem drawPairs(const std::string& dir, const std::vector<Prior>& priors,
                  const std::vector<Particle>& posterior, const std::atomic<bool>* stop) {
    const std::size_t k = priors.size();
    DataFile data(dir + "/pairs");
    // Block 0 holds one row per particle: the k values, then a point size. Blocks 1 to k hold each
    // parameter's steps, so diagonal panel i plots block 1 + i.
    data.block();
    double heaviest = 0.0;
    for (const Particle& particle : posterior)
        heaviest = std::max(heaviest, particle.weight);
    for (const Particle& particle : posterior) {
        std::vector<double> row = particle.values;
        // A point's area follows its weight.
        row.push_back(0.3 + 1.2 * std::sqrt(particle.weight / heaviest));
        data.row(row);
    }
    std::vector<Axis> axes;
    for (std::size_t a = 0; a < k; ++a) {
        axes.push_back(binnedFor(axisOf(priors[a]), posterior.size(), priors[a]));
        data.block();
        writeSteps(data, axes[a], densityOf(axes[a], posterior, a));
    }
    std::string body = "set multiplot layout " + std::to_string(k) + "," + std::to_string(k) +
                       " title ARG3 margins 0.1,0.97,0.1,0.92 spacing 0.015,0.015\n"
                       "set grid\nunset key\n";
    for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t j = 0; j < k; ++j) {
            // Only the bottom row keeps x labels and tick numbers, and only the left column keeps
            // y ones. The top left is a density, so its label says so.
            body += axisLines(axes[j]) + "set xlabel '" + (i + 1 == k ? priors[j].name : "") +
                    "'\nset format x '" + (i + 1 == k ? "% h" : "") + "'\nset ylabel '" +
                    (j == 0 ? (i == 0 ? densityLabel(axes[0]) : priors[i].name) : "") +
                    "'\nset format y '" + (j == 0 ? "% h" : "") + "'\n";
            if (j > i) {
                char r[64];
                std::snprintf(r, sizeof r, "r = %.2f", correlationOf(posterior, i, j));
                // Above the diagonal there is no data: an empty plot with the correlation written
                // in its middle.
                body += "set yrange [0:1]\nset label 1 '" + std::string(r) +
                        "' at graph 0.5, graph 0.5 center\nplot NaN notitle\nunset label 1\n";
            } else if (j == i) {
                body += "unset logscale y\nset yrange [0:*]\nplot ARG2 index " +
                        std::to_string(1 + i) + " using 1:2 with steps linewidth 2 linecolor rgb " +
                        blue.quoted() + "\n";
            } else {
                // Below the diagonal parameter j is plotted across and parameter i up, with column
                // k + 1 giving each point's size.
                body += (axes[i].log ? "set logscale y\n" : "unset logscale y\n") +
                        plotRange('y', valueAt(axes[i], axes[i].low), valueAt(axes[i], axes[i].high)) +
                        "plot ARG2 index 0 using " + std::to_string(1 + j) + ":" +
                        std::to_string(1 + i) + ":" + std::to_string(1 + k) +
                        " with points pointtype 7 pointsize variable linecolor rgb " +
                        blue.quoted() + "\n";
            }
        }
    }
    body += "unset multiplot\n";
    // 300 pixels per parameter, at least 600, at most largestCanvas.
    const int side = std::min(largestCanvas, std::max(600, 300 * static_cast<int>(k)));
    const std::string title = "Dreadmoor calibration: the posterior's " +
                              std::to_string(posterior.size()) +
                              " particles, sized by weight; r: weighted correlation";
    return drawBoth(dir, "pairs", data, side, side, body, {title}, stop);
}

Problem drawPredictive(const std::string& dir, const ObservedCurve& observed,
                       const PredictiveBand& band, const std::atomic<bool>* stop) {
    DataFile data(dir + "/predictive");
    const std::size_t times = observed.times.size();
    const Grid grid = gridOf(observed.columns.size());
    std::string body = multiplot(grid) + "set grid\nset bmargin 8\nset xlabel 'time (s)'\n";
    for (std::size_t c = 0; c < observed.columns.size(); ++c) {
        body += c == 0 ? "set key below vertical left\n" : "unset key\n";
        data.block();
        // One block per fitted column, with rows of time, observation, median, low and high; the
        // band fills between columns 4 and 5.
        for (std::size_t i = 0; i < times; ++i) {
            const std::size_t s = c * times + i;
            data.row({observed.times[i], observed.statistics[s], band.median[s], band.low[s],
                      band.high[s]});
        }
        const std::string index = "ARG2 index " + std::to_string(c);
        body += "set title '" + observed.columns[c] + "'\nset ylabel '" + observed.columns[c] +
                "'\nplot " + index +
                " using 1:4:5 with filledcurves fillcolor rgb " + blue.quoted() +
                " fillstyle transparent solid 0.25 noborder title '90% of the posterior runs', " +
                index + " using 1:3 with lines linewidth 2 linecolor rgb " + blue.quoted() +
                " title 'their median', " + index +
                " using 1:2 with points pointtype 7 pointsize 0.6 linecolor rgb 'black' "
                "title 'observed'\n";
    }
    body += "unset multiplot\n";
    const std::string title =
        "Dreadmoor calibration: the posterior's runs against the observations (weighted)";
    return drawBoth(dir, "predictive", data, pictureWidth, heightOf(grid), body, {title}, stop);
}

}  // namespace

Problem drawCalibrationPictures(const std::string& dir, const std::vector<Prior>& priors,
                                const std::vector<std::vector<Particle>>& generations,
                                const ObservedCurve& observed, const PredictiveBand& band,
                                const std::atomic<bool>* stop) {
    // With no finished generations nothing is drawn and nothing is reported.
    if (generations.empty())
        return {};
    if (Problem problem = drawMarginals(dir, priors, generations, stop))
        return problem;
    // The pairs grid needs at least two parameters.
    if (priors.size() > 1) {
        if (Problem problem = drawPairs(dir, priors, generations.back(), stop))
            return problem;
    }
    // An empty median means no predictive band, so that picture is left out.
    if (band.median.empty())
        return {};
    return drawPredictive(dir, observed, band, stop);
}
