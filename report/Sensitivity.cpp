#include "report/Sensitivity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "analysis/Correlation.h"
#include "analysis/MorrisIndices.h"
#include "analysis/SobolIndices.h"
#include "output/NumberText.h"

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

// A point's sums of one output over its runs that give it.
struct Mean {
    double sum = 0.0;
    double count = 0.0;
    void add(double value) {
        sum += value;
        count += 1.0;
    }
    double value() const { return count > 0.0 ? sum / count : none; }
};

bool narrower(const Estimate& e) {
    return !std::isnan(e.value) && !std::isnan(e.low) && e.high - e.low <= std::fabs(e.value);
}

// The runs of the points: the rows of base sample j are points j(k+2) + block.
void sobolRows(const RunPlan& plan, const std::vector<double>& f, const std::string& output,
               const BootstrapSettings& settings, std::vector<SensitivityRow>& rows) {
    const PlanDesign& design = *plan.design();
    const std::size_t k = design.config.vary.size();
    SaltelliOutputs outputs;
    outputs.ab.resize(k);
    long long left = 0;
    for (std::size_t start = 0; start + k + 2 <= f.size(); start += k + 2) {
        bool whole = true;
        for (std::size_t b = 0; b < k + 2; ++b)
            whole = whole && !std::isnan(f[start + b]);
        if (!whole) {
            ++left;
            continue;
        }
        outputs.a.push_back(f[start]);
        outputs.b.push_back(f[start + 1]);
        for (std::size_t i = 0; i < k; ++i)
            outputs.ab[i].push_back(f[start + 2 + i]);
    }
    const std::vector<SobolIndex> indices = sobolIndices(outputs, settings);
    for (std::size_t i = 0; i < k; ++i) {
        const SobolIndex& index = indices[i];
        const bool firm = index.first.value >= 0.0 && narrower(index.first) &&
                          narrower(index.total) &&
                          static_cast<long long>(outputs.a.size()) >= fewestForFirm;
        rows.push_back({output,
                        design.config.vary[i].parameter->name,
                        {index.first, index.total},
                        static_cast<long long>(outputs.a.size()),
                        left,
                        firm});
    }
}

// A trajectory's step moves one parameter: its effect is the change of the output over the
// change of the parameter, in units of its range.
void morrisRows(const RunPlan& plan, const std::vector<double>& f, const std::string& output,
                const BootstrapSettings& settings, std::vector<SensitivityRow>& rows) {
    const PlanDesign& design = *plan.design();
    const std::size_t k = design.config.vary.size();
    const auto trajectories = static_cast<std::size_t>(design.config.trajectories);
    std::vector<std::vector<double>> effects(k, std::vector<double>(trajectories, none));
    std::vector<long long> left(k, 0);
    for (std::size_t p = 1; p < design.points.size(); ++p) {
        const DesignPoint& point = design.points[p];
        if (point.block == "start")
            continue;
        for (std::size_t i = 0; i < k; ++i) {
            const DesignRange& range = design.config.vary[i];
            if (point.block != range.parameter->name)
                continue;
            const std::vector<GridValue>& values = plan.axes()[design.axes[i]].values;
            const double step =
                (values[p].value - values[p - 1].value) / (range.highValue - range.lowValue);
            const double effect = (f[p] - f[p - 1]) / step;
            if (std::isnan(effect) || step == 0.0)
                ++left[i];
            else
                effects[i][static_cast<std::size_t>(point.sample)] = effect;
        }
    }
    const std::vector<MorrisIndex> indices = morrisIndices(effects, settings);
    for (std::size_t i = 0; i < k; ++i) {
        const MorrisIndex& index = indices[i];
        rows.push_back({output,
                        design.config.vary[i].parameter->name,
                        {index.muStar, index.mu, index.sigma},
                        static_cast<long long>(trajectories) - left[i],
                        left[i],
                        narrower(index.muStar) &&
                            static_cast<long long>(trajectories) - left[i] >= fewestForFirm});
    }
}

void latinRows(const RunPlan& plan, const std::vector<double>& f, const std::string& output,
               const BootstrapSettings& settings, std::vector<SensitivityRow>& rows) {
    const PlanDesign& design = *plan.design();
    const std::size_t k = design.config.vary.size();
    std::vector<std::vector<double>> x(k);
    std::vector<double> y;
    long long left = 0;
    for (std::size_t p = 0; p < f.size(); ++p) {
        if (std::isnan(f[p])) {
            ++left;
            continue;
        }
        y.push_back(f[p]);
        for (std::size_t i = 0; i < k; ++i)
            x[i].push_back(plan.axes()[design.axes[i]].values[p].value);
    }
    const std::vector<Estimate> r = correlations(x, y, settings);
    for (std::size_t i = 0; i < k; ++i) {
        rows.push_back({output,
                        design.config.vary[i].parameter->name,
                        {r[i]},
                        static_cast<long long>(y.size()),
                        left,
                        narrower(r[i]) && static_cast<long long>(y.size()) >= fewestForFirm});
    }
}

}  // namespace

const std::vector<std::string>& sensitivityOutputs() {
    static const std::vector<std::string> names = {"zombies_won", "decided_at", "living_humans",
                                                   "living_zombies", "largest_list"};
    return names;
}

std::vector<std::vector<double>> pointOutputs(const RunPlan& plan,
                                              const std::vector<RunOutcome>& outcomes) {
    const auto points = static_cast<std::size_t>(plan.settings());
    std::vector<std::vector<Mean>> means(sensitivityOutputs().size(), std::vector<Mean>(points));
    for (const RunOutcome& run : outcomes) {
        const auto p = static_cast<std::size_t>(plan.settingOf(run.run));
        means[0][p].add(run.winner == Winner::zombies ? 1.0 : 0.0);
        if (run.winner != Winner::undecided)
            means[1][p].add(run.decidedAt);
        means[2][p].add(static_cast<double>(run.livingHumans));
        means[3][p].add(static_cast<double>(run.livingZombies));
        means[4][p].add(static_cast<double>(run.largestList));
    }
    std::vector<std::vector<double>> values(means.size(), std::vector<double>(points));
    for (std::size_t o = 0; o < means.size(); ++o) {
        for (std::size_t p = 0; p < points; ++p)
            values[o][p] = means[o][p].value();
    }
    return values;
}

std::vector<SensitivityRow> sensitivityOf(const RunPlan& plan,
                                          const std::vector<RunOutcome>& outcomes,
                                          const BootstrapSettings& bootstrap) {
    const std::vector<std::vector<double>> values = pointOutputs(plan, outcomes);
    std::vector<SensitivityRow> rows;
    for (std::size_t o = 0; o < values.size(); ++o) {
        const std::string& output = sensitivityOutputs()[o];
        switch (plan.design()->config.kind) {
            case DesignKind::sobol:
                sobolRows(plan, values[o], output, bootstrap, rows);
                break;
            case DesignKind::morris:
                morrisRows(plan, values[o], output, bootstrap, rows);
                break;
            case DesignKind::lhs:
            case DesignKind::none:
                latinRows(plan, values[o], output, bootstrap, rows);
                break;
        }
    }
    return rows;
}

double widestInterval(const std::vector<SensitivityRow>& rows) {
    double widest = 0.0;
    for (const SensitivityRow& row : rows) {
        for (const Estimate& e : row.estimates) {
            if (!std::isnan(e.low) && !std::isnan(e.high))
                widest = std::max(widest, e.high - e.low);
        }
    }
    return widest;
}

std::vector<SensitivityRow> sensitivityIn(const std::string& dir, const RunPlan& plan) {
    TableReader table(dir + "/sensitivity.csv", sensitivitySchema(plan));
    std::vector<SensitivityRow> rows;
    std::string line;
    while (table.valid() && table.next(line)) {
        const TableRow row(table.schema(), line);
        SensitivityRow read{row["output"], row["parameter"], {}, 0, 0, row["firm"] == "yes"};
        for (const std::string& name : estimateNames(plan)) {
            const auto number = [&](const std::string& column) {
                const std::string& text = row[column];
                return text.empty() ? none : std::strtod(text.c_str(), nullptr);
            };
            read.estimates.push_back({number(name), number(name + "_low"), number(name + "_high")});
        }
        rows.push_back(read);
    }
    return rows;
}

std::vector<std::string> estimateNames(const RunPlan& plan) {
    switch (plan.design()->config.kind) {
        case DesignKind::sobol:
            return {"S1", "ST"};
        case DesignKind::morris:
            return {"mu_star", "mu", "sigma"};
        case DesignKind::lhs:
        case DesignKind::none:
            break;
    }
    return {"r"};
}

TableSchema sensitivitySchema(const RunPlan& plan) {
    std::vector<std::string> columns = {"output", "parameter"};
    for (const std::string& name : estimateNames(plan)) {
        for (const char* part : {"", "_low", "_high"})
            columns.push_back(name + part);
    }
    const DesignKind kind = plan.design()->config.kind;
    columns.push_back(kind == DesignKind::sobol    ? "samples"
                      : kind == DesignKind::morris ? "effects"
                                                   : "points");
    columns.insert(columns.end(), {"without_value", "firm"});
    return TableSchema(columns);
}

std::string sensitivityTable(const RunPlan& plan, const std::vector<SensitivityRow>& rows) {
    std::string table = sensitivitySchema(plan).header();
    for (const SensitivityRow& row : rows) {
        table += row.output + "," + row.parameter;
        for (const Estimate& e : row.estimates)
            table += "," + printedOrEmpty(e.value, "%.6g") + "," + printedOrEmpty(e.low, "%.6g") +
                     "," + printedOrEmpty(e.high, "%.6g");
        table += "," + std::to_string(row.used) + "," + std::to_string(row.withoutValue) + "," +
                 (row.firm ? "yes" : "no") + "\n";
    }
    return table;
}
