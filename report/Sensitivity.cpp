/*
 * Turns a designed experiment's run outcomes into sensitivity rows, one block per output, then
 * writes them as CSV text and reads them back. runOutputs lays each output out as points by
 * replicates. sensitivityOf sends each output to the Sobol, Morris or correlation builder
 * according to the design kind. Each builder fills an OutputRows whose estimate columns follow
 * estimateNames, and appends it to the shared result. estimateNames, sensitivitySchema,
 * sensitivityTable and sensitivityIn must agree on column order: three cells per estimate, then
 * the count, without_value, firm and doubts. NaN marks a missing value throughout.
 */
#include "report/Sensitivity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "analysis/Correlation.h"
#include "analysis/MeanIndices.h"
#include "analysis/MorrisIndices.h"
#include "analysis/SaltelliRuns.h"
#include "analysis/SeedFactorIndices.h"
#include "analysis/SobolIndices.h"
#include "output/NumberText.h"

namespace {

// NaN marks a value that is absent, either a run that gave none or an estimate that could not be
// made. Every test here uses std::isnan, since NaN never compares equal.
constexpr double none = std::numeric_limits<double>::quiet_NaN();
// Value and both interval ends unset. Every estimate column of an OutputRows starts as this, and
// sensitivityIn turns empty cells back into NaN.
const Estimate noEstimate{none, none, none};
// The floor of an index of the seed itself: the dummy shares the seed's noise.
const Estimate zeroFloor{0.0, 0.0, 0.0};

// The seed's own indices (a Sobol design's with the seed a factor), or the noise share.
bool hasSeedRow(const RunPlan& plan) {
    const DesignConfig& config = plan.design()->config;
    // The seed row exists when the seed is a Sobol factor with indices of its own, or when
    // repetitions allow a noise share to be measured.
    return (config.kind == DesignKind::sobol && config.seedFactor) || plan.repetitions() > 1;
}

// The rows of one output: the parameters', the seed's when there is one, the dummy's, each
// with every estimate column empty until set.
class OutputRows {
public:
    // Rows are laid out as the k varied parameters in config.vary order, then the seed row if
    // hasSeedRow holds, then the dummy. parameter(i), seed() and dummy() index this fixed layout,
    // so seed() may be asked for only when hasSeedRow(plan) holds.
    OutputRows(const RunPlan& plan, const std::string& output, long long used, long long left)
        : names_(estimateNames(plan)) {
        for (const DesignRange& range : plan.design()->config.vary)
            rows_.push_back({output, range.parameter->name, {}, used, left, {}});
        if (hasSeedRow(plan))
            rows_.push_back({output, "seed", {}, used, left, {}});
        rows_.push_back({output, "dummy", {}, used, left, {}});
        for (SensitivityRow& row : rows_)
            row.estimates.assign(names_.size(), noEstimate);
    }
    SensitivityRow& parameter(std::size_t i) { return rows_[i]; }
    SensitivityRow& seed() { return rows_[rows_.size() - 2]; }
    SensitivityRow& dummy() { return rows_.back(); }
    // name must be one of estimateNames(plan), because its place in that list is the index written
    // in row.estimates.
    void set(SensitivityRow& row, const std::string& name, const Estimate& e) {
        const auto at = std::find(names_.begin(), names_.end(), name);
        row.estimates[static_cast<std::size_t>(at - names_.begin())] = e;
    }
    // Appends in layout order, so each output's rows stay together in the table.
    void addTo(std::vector<SensitivityRow>& rows) const {
        rows.insert(rows.end(), rows_.begin(), rows_.end());
    }

private:
    std::vector<std::string> names_;
    std::vector<SensitivityRow> rows_;
};

// The noise share of the points' runs: the points of the common seeds, or with the seed a
// factor every point, each with its own.
Estimate pointsNoiseShare(const RunPlan& plan, const std::vector<std::vector<double>>& runs,
                          const BootstrapSettings& settings) {
    // With common seeds, only the points with seedOffset 0 are passed on. With the seed a factor,
    // every point is.
    const bool common = !plan.design()->config.seedFactor;
    std::vector<std::vector<double>> whole;
    for (std::size_t p = 0; p < runs.size(); ++p) {
        if (common && plan.design()->points[p].seedOffset != 0)
            continue;
        // A point enters only if every replicate gave a value, so noiseShare sees complete rows.
        bool all = true;
        for (double run : runs[p])
            all = all && !std::isnan(run);
        if (all)
            whole.push_back(runs[p]);
    }
    return noiseShare(whole, common, settings);
}

// A point's mean over its runs that give a value; NaN when none does.
std::vector<double> meansOf(const std::vector<std::vector<double>>& runs) {
    // For example, runs {2, NaN, 4} give 3. A point whose runs are all NaN gives NaN, which
    // latinRows counts as left and morrisRows turns into a missing effect.
    std::vector<double> means;
    for (const std::vector<double>& point : runs) {
        double sum = 0.0;
        double count = 0.0;
        for (double run : point) {
            if (!std::isnan(run)) {
                sum += run;
                count += 1.0;
            }
        }
        means.push_back(count > 0.0 ? sum / count : none);
    }
    return means;
}

void sobolRows(const RunPlan& plan, const std::vector<std::vector<double>>& runs,
               const std::string& output, const BootstrapSettings& settings,
               std::vector<SensitivityRow>& rows) {
    const DesignConfig& config = plan.design()->config;
    const std::size_t k = config.vary.size();
    SaltelliLayout layout;
    layout.parameters = k;
    layout.replicates = static_cast<std::size_t>(plan.repetitions());
    layout.seeds = config.seedFactor ? SeedScheme::factor : SeedScheme::common;
    ReplicatedSaltelli grouped;
    long long left = 0;
    // groupSaltelliRuns reports failure with a true result. The grouping is then emptied, so used
    // is 0 and every index below comes out as noEstimate.
    if (groupSaltelliRuns(runs, layout, grouped, left))
        grouped = ReplicatedSaltelli{};
    const auto used = static_cast<long long>(grouped.a.size());
    OutputRows out(plan, output, used, left);
    // The seeds the noise was averaged over: with common seeds the R of every point.
    const Support support{used, config.seedFactor ? used : plan.repetitions()};
    if (config.seedFactor) {
        SeedFactorIndices indices;
        // Runs that could not be grouped give no estimates, as the common seeds' rows do,
        // rather than indices read past what was never estimated.
        if (seedFactorIndices(grouped, indices, settings)) {
            const SeedFactorIndex none{noEstimate, noEstimate, noEstimate, noEstimate};
            indices.parameters.assign(k, none);
            indices.dummy = none;
            indices.seed = {noEstimate, noEstimate};
            indices.firstSum = noEstimate;
        }
        // ST_with_seed is written only in this branch, matching estimateNames, which adds that
        // column only with the seed a factor.
        const auto put = [&](SensitivityRow& row, const SeedFactorIndex& index) {
            out.set(row, "S1", index.first);
            out.set(row, "ST", index.total);
            out.set(row, "ST_with_seed", index.withSeed);
        };
        for (std::size_t i = 0; i < k; ++i) {
            put(out.parameter(i), indices.parameters[i]);
            // A parameter's doubts compare its index without the seed's share against the dummy's
            // same index, which serves as the floor.
            out.parameter(i).doubts =
                sobolDoubts(indices.parameters[i].first, indices.parameters[i].withoutSeed,
                            indices.dummy.withoutSeed, support);
        }
        put(out.dummy(), indices.dummy);
        out.dummy().doubts = sobolDoubts(indices.dummy.first, indices.dummy.withoutSeed,
                                         indices.dummy.withoutSeed, support);
        out.set(out.seed(), "S1", indices.seed.first);
        out.set(out.seed(), "ST", indices.seed.total);
        // The seed has no dummy to be measured against, so its floor is zero.
        out.seed().doubts =
            sobolDoubts(indices.seed.first, indices.seed.total, zeroFloor, support);
    } else {
        // With no grouped samples, k+1 empty indices keep the loop below uniform. sobolIndices'
        // last entry is the dummy's.
        const std::vector<SobolIndex> indices =
            grouped.a.empty() ? std::vector<SobolIndex>(k + 1, {noEstimate, noEstimate})
                              : sobolIndices(pointMeans(grouped), settings);
        for (std::size_t i = 0; i <= k; ++i) {
            SensitivityRow& row = i < k ? out.parameter(i) : out.dummy();
            out.set(row, "S1", indices[i].first);
            out.set(row, "ST", indices[i].total);
            // indices[k].total, the dummy's total index, is the floor for every row, the dummy's
            // own included.
            row.doubts = sobolDoubts(indices[i].first, indices[i].total, indices[k].total,
                                     support);
        }
    }
    if (plan.repetitions() > 1) {
        // Judged on the indices of the expected outcome, the question the table leads with
        // once the noise can be told apart.
        MeanIndices mean;
        // meanIndices signals failure with a true result. fine holds only when there are grouped
        // samples and the call succeeds.
        const bool fine = !grouped.a.empty() && !meanIndices(grouped, mean, settings);
        const Support meanSupport{used, fine ? mean.seedDraws : 0};
        for (std::size_t i = 0; i <= k; ++i) {
            SensitivityRow& row = i < k ? out.parameter(i) : out.dummy();
            const SobolIndex index =
                fine ? (i < k ? mean.parameters[i] : mean.dummy) : SobolIndex{noEstimate, noEstimate};
            out.set(row, "S1_mean", index.first);
            out.set(row, "ST_mean", index.total);
            // These doubts replace the ones set above, so with repetitions a row's doubts follow
            // the mean indices.
            row.doubts = sobolDoubts(index.first, index.total,
                                     fine ? mean.dummy.total : noEstimate, meanSupport);
        }
        out.set(out.seed(), "noise_share", fine ? mean.noiseShare : noEstimate);
        // With the seed a factor, the seed row keeps the doubts of its own indices set above. Only
        // with common seeds is it judged on noise_share.
        if (!config.seedFactor)
            out.seed().doubts = indexDoubts(fine ? mean.noiseShare : noEstimate, zeroFloor,
                                            meanSupport);
    }
    out.addTo(rows);
}

// A trajectory's step moves one parameter: its effect is the change of the output over the
// change of the parameter, in units of its range. The dummy's step moves nothing but the
// seeds, by Morris's delta.
void morrisRows(const RunPlan& plan, const std::vector<std::vector<double>>& runs,
                const std::string& output, const BootstrapSettings& settings,
                std::vector<SensitivityRow>& rows) {
    const PlanDesign& design = *plan.design();
    const std::size_t k = design.config.vary.size();
    const auto trajectories = static_cast<std::size_t>(design.config.trajectories);
    // For example, levels 4 gives 4 / 6 ≈ 0.667, and levels 2 gives 1.
    const double delta = static_cast<double>(design.config.levels) /
                         (2.0 * static_cast<double>(design.config.levels - 1));
    const std::vector<double> f = meansOf(runs);
    std::vector<std::vector<double>> effects(k + 1, std::vector<double>(trajectories, none));
    std::vector<long long> left(k + 1, 0);
    // Each point is compared with the point before it in the design. A point in a "start" block
    // begins a trajectory and has no step of its own.
    for (std::size_t p = 1; p < design.points.size(); ++p) {
        const DesignPoint& point = design.points[p];
        if (point.block == "start")
            continue;
        for (std::size_t i = 0; i <= k; ++i) {
            double step = delta;
            if (i < k) {
                const DesignRange& range = design.config.vary[i];
                if (point.block != range.parameter->name)
                    continue;
                const std::vector<GridValue>& values = plan.axes()[design.axes[i]].values;
                // The step is measured in units of the range. A range of 0..10 with values 2.5
                // then 5.0 gives 0.25, and means of 100 then 110 give an effect of 10 / 0.25 = 40.
                step = (values[p].value - values[p - 1].value) / (range.highValue - range.lowValue);
            } else if (point.block != "dummy") {
                continue;
            }
            const double effect = (f[p] - f[p - 1]) / step;
            // A missing mean or a zero step adds to left[i] instead of storing an effect, and that
            // trajectory's slot stays NaN.
            if (std::isnan(effect) || step == 0.0)
                ++left[i];
            else
                effects[i][static_cast<std::size_t>(point.sample)] = effect;
        }
    }
    const std::vector<MorrisIndex> indices = morrisIndices(effects, settings);
    OutputRows out(plan, output, 0, 0);
    for (std::size_t i = 0; i <= k; ++i) {
        SensitivityRow& row = i < k ? out.parameter(i) : out.dummy();
        // left[i] counts per row, so each parameter reports its own number of usable effects.
        row.used = static_cast<long long>(trajectories) - left[i];
        row.withoutValue = left[i];
        out.set(row, "mu_star", indices[i].muStar);
        out.set(row, "mu", indices[i].mu);
        out.set(row, "sigma", indices[i].sigma);
        row.doubts =
            indexDoubts(indices[i].muStar, indices[k].muStar, {row.used, plan.repetitions()});
    }
    if (plan.repetitions() > 1) {
        const Estimate share = pointsNoiseShare(plan, runs, settings);
        // The seed row's count is every trajectory.
        out.seed().used = static_cast<long long>(trajectories);
        out.set(out.seed(), "noise_share", share);
        out.seed().doubts = indexDoubts(share, zeroFloor, {out.seed().used, plan.repetitions()});
    }
    out.addTo(rows);
}

// The dummy is the hypercube's column that no run reads: the coefficients of a parameter
// that changes nothing, at no cost.
void latinRows(const RunPlan& plan, const std::vector<std::vector<double>>& runs,
               const std::string& output, const BootstrapSettings& settings,
               std::vector<SensitivityRow>& rows) {
    const PlanDesign& design = *plan.design();
    const std::size_t k = design.config.vary.size();
    const std::vector<double> f = meansOf(runs);
    std::vector<std::vector<double>> x(k + 1);
    std::vector<double> y;
    long long left = 0;
    for (std::size_t p = 0; p < f.size(); ++p) {
        // A point with a NaN mean drops out of every column at once, which keeps x and y aligned.
        if (std::isnan(f[p])) {
            ++left;
            continue;
        }
        y.push_back(f[p]);
        for (std::size_t i = 0; i < k; ++i)
            x[i].push_back(plan.axes()[design.axes[i]].values[p].value);
        // The dummy's column is unit[k], the unit-cube coordinate just past the k parameters. It
        // is taken from the same points, so it lines up with the others.
        x[k].push_back(design.points[p].unit[k]);
    }
    const CorrelationTable table = correlationTable(x, y, settings);
    const auto used = static_cast<long long>(y.size());
    // With the seed a factor every point's seeds are its own draws.
    const Support support{used, design.config.seedFactor ? used : plan.repetitions()};
    OutputRows out(plan, output, used, left);
    for (std::size_t i = 0; i <= k; ++i) {
        SensitivityRow& row = i < k ? out.parameter(i) : out.dummy();
        out.set(row, "r", table.pearson[i]);
        out.set(row, "rho", table.spearman[i]);
        out.set(row, "prcc", table.partialRank[i]);
        // The judged coefficient is prcc, measured against the dummy's prcc.
        row.doubts = coefficientDoubts(table.partialRank[i], table.partialRank[k], support);
    }
    if (plan.repetitions() > 1) {
        const Estimate share = pointsNoiseShare(plan, runs, settings);
        out.set(out.seed(), "noise_share", share);
        out.seed().doubts = indexDoubts(share, zeroFloor, support);
    }
    out.addTo(rows);
}

}  // namespace

const std::vector<std::string>& standardOutputs() {
    // The default outputs, in the order their rows and columns take when the design names none.
    static const std::vector<std::string> names = {"zombies_won",    "decided_at",
                                                   "living_humans",  "living_zombies",
                                                   "largest_list",   "undecided"};
    return names;
}

const std::vector<std::string>& sensitivityOutputs(const RunPlan& plan) {
    const std::vector<std::string>& chosen = plan.design()->config.outputs;
    // Returns a reference either into the plan's config or to the static list.
    return chosen.empty() ? standardOutputs() : chosen;
}

// An empty string means the name is accepted. Any other text is the message to report.
Problem checkOutput(const std::string& name) {
    if (name == "decided_at_s")
        return "--outputs decided_at_s: an undecided run has none, and the decided ones alone "
               "are the quick ones; decided_at is min(decided_at_s, --seconds), every run's";
    const std::vector<std::string>& standard = standardOutputs();
    const std::vector<std::string> columns = numericRunsColumns();
    // A name passes if it is a standard output or a numeric column of runs.csv.
    if (std::find(standard.begin(), standard.end(), name) == standard.end() &&
        std::find(columns.begin(), columns.end(), name) == columns.end())
        return "--outputs " + name +
               ": not an output (zombies_won, undecided, decided_at, living_humans, "
               "living_zombies, largest_list) nor a numeric column of runs.csv";
    return "";
}

std::vector<std::vector<std::vector<double>>> runOutputs(const RunPlan& plan,
                                                          const RunConfig& base,
                                                          const std::vector<RunOutcome>& outcomes) {
    const auto points = static_cast<std::size_t>(plan.settings());
    const auto replicates = static_cast<std::size_t>(plan.repetitions());
    const std::vector<std::string>& names = sensitivityOutputs(plan);
    // Every cell starts as NaN, so a run missing from outcomes leaves its replicate without a
    // value.
    std::vector<std::vector<std::vector<double>>> values(
        names.size(),
        std::vector<std::vector<double>>(points, std::vector<double>(replicates, none)));
    for (const RunOutcome& run : outcomes) {
        const auto p = static_cast<std::size_t>(plan.settingOf(run.run));
        // For example, with 4 repetitions, run 10 is replicate 2 of its setting.
        const auto r = static_cast<std::size_t>(run.run % plan.repetitions());
        const bool decided = run.winner != Winner::undecided;
        for (std::size_t o = 0; o < names.size(); ++o) {
            const std::string& name = names[o];
            // By default the value is the run's chosen entry at the same place as the name. The
            // standard outputs below take theirs from the run's own fields instead.
            double value = o < run.chosen.size() ? run.chosen[o] : none;
            if (name == "zombies_won") {
                value = run.winner == Winner::zombies ? 1.0 : 0.0;
            } else if (name == "undecided") {
                value = decided ? 0.0 : 1.0;
            } else if (name == "decided_at") {
                // Restricted to the run's length (no design varies it), so that every run has
                // it, an undecided run to its end: dropping the undecided would keep only the
                // runs quick to decide.
                value = decided ? std::min(run.decidedAt, base.seconds) : base.seconds;
            } else if (name == "living_humans") {
                value = static_cast<double>(run.livingHumans);
            } else if (name == "living_zombies") {
                value = static_cast<double>(run.livingZombies);
            } else if (name == "largest_list") {
                value = static_cast<double>(run.largestList);
            }
            values[o][p][r] = value;
        }
    }
    return values;
}

// Gives one mean per point for each output, skipping runs without a value as meansOf does.
std::vector<std::vector<double>> pointOutputs(const RunPlan& plan, const RunConfig& base,
                                              const std::vector<RunOutcome>& outcomes) {
    std::vector<std::vector<double>> means;
    for (const std::vector<std::vector<double>>& output : runOutputs(plan, base, outcomes))
        means.push_back(meansOf(output));
    return means;
}

std::vector<SensitivityRow> sensitivityOf(const RunPlan& plan, const RunConfig& base,
                                          const std::vector<RunOutcome>& outcomes,
                                          const BootstrapSettings& bootstrap) {
    const std::vector<std::vector<std::vector<double>>> values =
        runOutputs(plan, base, outcomes);
    std::vector<SensitivityRow> rows;
    for (std::size_t o = 0; o < values.size(); ++o) {
        // sensitivityOutputs has the same order and size as the first index of values.
        const std::string& output = sensitivityOutputs(plan)[o];
        switch (plan.design()->config.kind) {
            case DesignKind::sobol:
                sobolRows(plan, values[o], output, bootstrap, rows);
                break;
            case DesignKind::morris:
                morrisRows(plan, values[o], output, bootstrap, rows);
                break;
            case DesignKind::lhs:
            // A plan with no design kind is treated as LHS and judged by correlations over its
            // points.
            case DesignKind::none:
                latinRows(plan, values[o], output, bootstrap, rows);
                break;
        }
    }
    return rows;
}

WidestIndex widestIndex(const std::vector<SensitivityRow>& rows,
                        const std::vector<std::string>& names) {
    WidestIndex widest;
    for (const SensitivityRow& row : rows) {
        // Only parameter intervals count: seed and dummy rows are skipped.
        if (row.parameter == "seed" || row.parameter == "dummy")
            continue;
        for (std::size_t i = 0; i < row.estimates.size(); ++i) {
            const Estimate& e = row.estimates[i];
            // While widest.width is NaN, any interval with both ends is taken. After that only a
            // strictly wider one replaces it, so widths 0.2, 0.5, 0.5 keep the second.
            if (std::isnan(e.low) || std::isnan(e.high) ||
                (!std::isnan(widest.width) && e.high - e.low <= widest.width))
                continue;
            // A names list shorter than the estimates leaves the name empty. widestInterval passes
            // no names at all.
            widest = {row.output, row.parameter, i < names.size() ? names[i] : "", e.high - e.low};
        }
    }
    return widest;
}

double widestInterval(const std::vector<SensitivityRow>& rows) {
    return widestIndex(rows, {}).width;
}

std::vector<SensitivityRow> sensitivityIn(const std::string& dir, const RunPlan& plan) {
    TableReader table(dir + "/sensitivity.csv", sensitivitySchema(plan));
    std::vector<SensitivityRow> rows;
    std::string line;
    while (!table.problem() && table.next(line)) {
        const TableRow row(table.schema(), line);
        // used, withoutValue and doubts are not read back, so they stay zero and empty.
        SensitivityRow read{row["output"], row["parameter"], {}, 0, 0, {}};
        for (const std::string& name : estimateNames(plan)) {
            const auto number = [&](const std::string& column) {
                const std::string& text = row[column];
                // An empty cell reads as NaN, so missing values survive the round trip through the
                // file.
                return text.empty() ? none : std::strtod(text.c_str(), nullptr);
            };
            read.estimates.push_back({number(name), number(name + "_low"), number(name + "_high")});
        }
        rows.push_back(read);
    }
    return rows;
}

// This order fixes the columns and the estimates of every row, and sensitivitySchema, OutputRows
// and sensitivityIn all follow it. For example, Sobol with the seed a factor and 3 repetitions
// gives S1, ST, ST_with_seed, S1_mean, ST_mean, noise_share.
std::vector<std::string> estimateNames(const RunPlan& plan) {
    std::vector<std::string> names;
    switch (plan.design()->config.kind) {
        case DesignKind::sobol:
            names = {"S1", "ST"};
            if (plan.design()->config.seedFactor)
                names.push_back("ST_with_seed");
            if (plan.repetitions() > 1)
                names.insert(names.end(), {"S1_mean", "ST_mean"});
            break;
        case DesignKind::morris:
            names = {"mu_star", "mu", "sigma"};
            break;
        case DesignKind::lhs:
        case DesignKind::none:
            names = {"r", "rho", "prcc"};
            break;
    }
    if (plan.repetitions() > 1)
        names.push_back("noise_share");
    return names;
}

TableSchema sensitivitySchema(const RunPlan& plan) {
    std::vector<std::string> columns = {"output", "parameter"};
    for (const std::string& name : estimateNames(plan)) {
        for (const char* part : {"", "_low", "_high"})
            columns.push_back(name + part);
    }
    const DesignKind kind = plan.design()->config.kind;
    // The count column is named after the design's kind: samples, effects or points.
    columns.push_back(kind == DesignKind::sobol    ? "samples"
                      : kind == DesignKind::morris ? "effects"
                                                   : "points");
    columns.insert(columns.end(), {"without_value", "firm", "doubts"});
    return TableSchema(columns);
}

std::string sensitivityTable(const RunPlan& plan, const std::vector<SensitivityRow>& rows) {
    // Estimates are written in the schema's order, three cells each, followed by used,
    // withoutValue, firm and doubts.
    std::string table = sensitivitySchema(plan).header();
    for (const SensitivityRow& row : rows) {
        table += row.output + "," + row.parameter;
        for (const Estimate& e : row.estimates)
            table += "," + printedOrEmpty(e.value, "%.6g") + "," + printedOrEmpty(e.low, "%.6g") +
                     "," + printedOrEmpty(e.high, "%.6g");
        table += "," + std::to_string(row.used) + "," + std::to_string(row.withoutValue) + "," +
                 (row.firm() ? "yes" : "no") + "," + doubtsText(row.doubts) + "\n";
    }
    return table;
}
