#pragma once

#include <string>
#include <vector>

#include "analysis/Bootstrap.h"
#include "experiment/RunOutcome.h"
#include "output/Table.h"
#include "plan/RunPlan.h"

// What a design's runs say about its parameters, per output: the outputs a point gives (each
// the mean over the point's runs that give it: the share of runs the zombies won, the time to
// a decision over the decided runs, the final living humans and zombies, the largest list),
// and per varied parameter Sobol's S1 and ST (a Sobol design), Morris's mu*, mu and sigma (a
// Morris design) or the correlation r (a Latin hypercube), each with its bootstrap interval.
//
// A point gives no value for an output when none of its finished runs gives one (decided_at
// when none of its runs was decided; every output when it has no finished run). Nothing is
// made up for it: a Sobol base sample with any point without a value is left out of that
// output's indices, as is a Morris effect either of whose points has none, or a hypercube's
// point; the rows count them.

// The outputs, as sensitivity.csv names them.
const std::vector<std::string>& sensitivityOutputs();

// Fewer samples, effects or points than this never make firm numbers, however narrow the
// bootstrap makes them look: a handful of resamples of two points all look alike.
constexpr long long fewestForFirm = 10;

struct SensitivityRow {
    std::string output;
    std::string parameter;
    std::vector<Estimate> estimates;  // S1, ST; mu_star, mu, sigma; or r
    long long used = 0;               // base samples, effects or points that gave a value
    long long withoutValue = 0;       // and those left out
    // No index negative, every interval narrower than its index, and at least ten samples,
    // effects or points: numbers to rely on. Otherwise the design is too small (or the
    // parameter's effect too weak) to tell.
    bool firm = false;
};

// The outputs of every point of the plan's design: [output][point], NaN where none.
std::vector<std::vector<double>> pointOutputs(const RunPlan& plan,
                                              const std::vector<RunOutcome>& outcomes);

// The rows of sensitivity.csv: per output, per varied parameter in the order of --vary.
std::vector<SensitivityRow> sensitivityOf(const RunPlan& plan,
                                          const std::vector<RunOutcome>& outcomes,
                                          const BootstrapSettings& bootstrap = {});

// The widest of the rows' intervals that there are (an index without one, NaN, cannot
// narrow and is passed over); 0 when there are none.
double widestInterval(const std::vector<SensitivityRow>& rows);
// The rows of a folder's sensitivity.csv, as far as widestInterval needs them; empty when
// the folder has none of this plan's.
std::vector<SensitivityRow> sensitivityIn(const std::string& dir, const RunPlan& plan);

// The names of the estimates' columns of the plan's design: "S1", "ST" and so on.
std::vector<std::string> estimateNames(const RunPlan& plan);
TableSchema sensitivitySchema(const RunPlan& plan);
// sensitivity.csv, its header included.
std::string sensitivityTable(const RunPlan& plan, const std::vector<SensitivityRow>& rows);
